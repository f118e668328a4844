# SFML 2.6.2 from third_party/, for a system whose own SFML is not 2.5 or 2.6 (Debian 14 packages
# SFML 3 only, whose API and lines differ). It is built once per build folder, when the project is
# first configured there, with the project's compiler, build type and flags, and installed into the
# build folder as static libraries: the programs carry SFML inside and need at run time only the
# libraries it is built on (FreeType, OpenAL, FLAC, Vorbis, X11, udev, OpenGL), which
# dpkg-shlibdeps names in the packages.
set(ORBELLE_SFML_SOURCE ${PROJECT_SOURCE_DIR}/third_party/SFML-2.6.2)
set(ORBELLE_SFML_BUILD ${PROJECT_BINARY_DIR}/sfml)
set(ORBELLE_SFML_PREFIX ${PROJECT_BINARY_DIR}/sfml-install)

if(NOT EXISTS ${ORBELLE_SFML_PREFIX}/lib/cmake/SFML/SFMLConfig.cmake)
    message(STATUS "No SFML 2.5 or 2.6 here: building SFML 2.6.2 from third_party/ into "
        "${ORBELLE_SFML_PREFIX}")
    include(ProcessorCount)
    ProcessorCount(jobs)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${ORBELLE_SFML_SOURCE} -B ${ORBELLE_SFML_BUILD}
        -G ${CMAKE_GENERATOR} -Wno-dev
        -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
        -DBUILD_SHARED_LIBS=OFF -DSFML_BUILD_NETWORK=OFF
        -DCMAKE_INSTALL_PREFIX=${ORBELLE_SFML_PREFIX}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${ORBELLE_SFML_BUILD} -j ${jobs}
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${ORBELLE_SFML_BUILD}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()

# The static libraries link OpenAL::OpenAL, which FindOpenAL defines (the project finds OpenAL
# first); SFML's package config binds the OpenAL library it finds to a target named OpenAL as well,
# which must exist for that.
add_library(OpenAL INTERFACE IMPORTED)
set(SFML_STATIC_LIBRARIES ON)
find_package(SFML 2.6 REQUIRED COMPONENTS graphics window system audio
    PATHS ${ORBELLE_SFML_PREFIX} NO_DEFAULT_PATH)
