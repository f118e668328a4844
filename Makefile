# make help     lists these targets, one line each: the lines of this comment
# make build    installs the build packages when missing and builds everything into build/
# make programs builds only the show and its tools into build/, not the tests or the benchmark
# make run      builds the show and its tools and starts the show (under Xvfb when there is no display)
# make test     builds and runs every test, side by side, each on an X server of its own (JOBS=1)
# make bench    builds and prints the benchmark table under a private Xvfb (docs/PERFORMANCE.md)
# make preview  builds and starts the preview of the show here (AT=SECONDS starts paused there)
# make record   records the whole show with its sound to orbelle.mp4 (SIZE=3840x2160: at that size)
# make package  writes the Debian packages orbelle and orbelle-tools for this Debian release here
# make test-sanitize  the tests built with AddressSanitizer and UBSan (build-asan)
# make fuzz     runs each libFuzzer target for FUZZ_RUNS inputs (build-fuzz)
# make memcheck runs a short show under valgrind memcheck
# make windows  writes build-windows/orbelle-VERSION-windows-x64.zip, the show and its tools for Windows
# make test-windows  runs the Windows build's tests under Wine on an X server of its own

# Make's "Entering directory" lines for every sub-make CMake's build runs say nothing here.
MAKEFLAGS += --no-print-directory

# The Debian release this runs on (12 or 13), read from /etc/os-release. Package names that
# differ between the releases are chosen here and nowhere else.
DEBIAN_RELEASE := $(shell . /etc/os-release 2>/dev/null && echo "$$VERSION_ID")
# The clang the fuzzers are built with: each release has its own.
CLANG_VERSION := $(if $(filter 12,$(DEBIAN_RELEASE)),14,19)

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# Twice the processors: most of a test's time is spent waiting (on shows that play in real time,
# on X servers and child processes), and with two tests a processor both stay busy (figures in
# docs/PERFORMANCE.md).
JOBS ?= $(shell echo $$((2 * $$(nproc))))

# fonts-dejavu-core: the text orbelle-preview draws over the picture, read by path as it runs.
BUILD_PACKAGES := cmake make g++ pkg-config nlohmann-json3-dev libgtest-dev \
	libgl1-mesa-dri libx11-dev libopenal-dev libxdamage-dev fonts-dejavu-core libsoxr-dev
# SFML 2: the release's own where it has one (2.5 on Debian 12, 2.6 on 13), as apt's version says;
# elsewhere (Debian 14 has SFML 3 only) the build makes the SFML 2.6.2 in third_party/, from the
# development files of the libraries it is built on.
SFML_PACKAGES := libsfml-dev
SFML_SOURCE_PACKAGES := libfreetype-dev libx11-dev libxrandr-dev libxcursor-dev libudev-dev \
	libgl-dev libopenal-dev libflac-dev libvorbis-dev
RUN_PACKAGES := xvfb xauth
# openbox: a window manager for the test of the window's size and frame on a screen.
TEST_PACKAGES := $(RUN_PACKAGES) xdotool ffmpeg strace openbox
RECORD_PACKAGES := $(RUN_PACKAGES) ffmpeg
FUZZ_PACKAGES := $(RUN_PACKAGES) clang-$(CLANG_VERSION) libclang-rt-$(CLANG_VERSION)-dev \
	llvm-$(CLANG_VERSION)
MEMCHECK_PACKAGES := $(TEST_PACKAGES) valgrind imagemagick sox
# make package needs dpkg-shlibdeps and dpkg-buildflags (dpkg-dev) and file; the tests also
# build the package and check it and the installed files with their validators.
PACKAGE_PACKAGES := dpkg-dev file
TEST_PACKAGES += $(PACKAGE_PACKAGES) lintian desktop-file-utils appstream man-db
# The Windows build: MinGW-w64's compilers (POSIX threads) and windres, the JSON header, the
# preview's font, GoogleTest's source; its tests run the programs under Wine on Xvfb, and
# compare their frames with the Linux build's; tmux is the terminal of the console they are
# typed into.
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
	nlohmann-json3-dev fonts-dejavu-core googletest zip
# The recorder's tests fetch a Windows ffmpeg.exe with npm and probe its videos with ffprobe.
# An npm already on the PATH is used as it is: a Node.js from elsewhere (NodeSource's carries
# its own npm) cannot be installed beside Debian's npm package.
NPM_PACKAGE := $(if $(shell command -v npm),,npm)
WINDOWS_TEST_PACKAGES := $(WINDOWS_PACKAGES) wine wine64 xvfb xauth xdotool unzip imagemagick \
	tmux ffmpeg $(NPM_PACKAGE)

XVFB := xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"

.PHONY: all help configure build programs run test bench preview deps-build deps-run deps-test \
	test-sanitize fuzz memcheck deps-fuzz deps-memcheck record deps-record

all: build

help:
	@sed -n '/^$$/q; s/^# make //p' $(firstword $(MAKEFILE_LIST))

# SFML is chosen after the first line, whose apt-get update (when anything is missing) gives apt
# the release's versions.
deps-build:
	@tools/install-deps.sh $(BUILD_PACKAGES)
	@if tools/release-has-sfml2.sh; then tools/install-deps.sh $(SFML_PACKAGES); \
	else tools/install-deps.sh $(SFML_SOURCE_PACKAGES); fi

deps-run: deps-build
	@if [ -z "$$DISPLAY" ]; then tools/install-deps.sh $(RUN_PACKAGES); fi

deps-test: deps-build
	@tools/install-deps.sh $(TEST_PACKAGES)

configure: deps-build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The show and its tools: what run, preview, record and memcheck start. The tests and the
# benchmark are most of the compiling; make test and make bench build them.
PROGRAMS := orbelle orbelle-capture orbelle-preview orbelle-record

programs: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PROGRAMS)

run: deps-run programs
	@if [ -z "$$DISPLAY" ]; then \
		echo "No display: running the show under Xvfb."; \
		$(XVFB) $(BUILD_DIR)/orbelle; \
	else \
		$(BUILD_DIR)/orbelle; \
	fi

test: deps-test build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure

# Sanitizer runs. The options reach every process the tests start, the real program included;
# tests/lsan.supp lists the only leak reports allowed, each with its reason. Mesa's shader cache
# is off: Debian 13's Mesa 25 loses the entries its disk writer has not written yet when a
# process exits, which the leak check reports in about every run that compiles a new shader.
SANITIZE_DIR ?= build-asan
SANITIZE_ASAN := check_initialization_order=1:strict_init_order=1
SANITIZE_ENV := ASAN_OPTIONS=$(SANITIZE_ASAN) \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 MESA_SHADER_CACHE_DISABLE=true
# Two tests run without the leak check at exit: after they have passed, in some builds and on
# the reference machine, GCC 12's leak checker crashes in its own tracer ("Tracer caught signal
# 11"); setting its scanning options did not avoid it. Their memory errors are still caught as
# they run, and what they load and draw is leak-checked in the other tests.
SANITIZE_NO_LEAK_CHECK := CheckedShow\.(At1920x1080TheCapturesAre|ScaledFramesAreCloser)

test-sanitize: deps-test
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DORBELLE_SANITIZE=ON \
		-DORBELLE_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_DIR) -j $(JOBS) --output-on-failure \
		-E '$(SANITIZE_NO_LEAK_CHECK)'
	$(SANITIZE_ENV) ASAN_OPTIONS=$(SANITIZE_ASAN):detect_leaks=0 ctest --test-dir $(SANITIZE_DIR) \
		-j $(JOBS) --output-on-failure -R '$(SANITIZE_NO_LEAK_CHECK)'

FUZZ_DIR ?= build-fuzz
FUZZ_RUNS ?= 20000
# The leak suppressions name functions, so clang's runtime needs its symbolizer to match them.
FUZZ_SYMBOLIZER := ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-$(CLANG_VERSION)/bin/llvm-symbolizer
FUZZ_TARGETS := fuzz_config fuzz_textures fuzz_sprites fuzz_sounds

deps-fuzz: deps-build
	@tools/install-deps.sh $(FUZZ_PACKAGES)

fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_CXX_COMPILER=clang++-$(CLANG_VERSION) \
		-DORBELLE_FUZZ=ON -DORBELLE_TESTS=OFF -DORBELLE_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	$(SANITIZE_ENV) $(FUZZ_SYMBOLIZER) $(XVFB) tools/fuzz.sh $(FUZZ_DIR) $(FUZZ_RUNS) $(FUZZ_TARGETS)

deps-memcheck: deps-build
	@tools/install-deps.sh $(MEMCHECK_PACKAGES)

# MEMCHECK_SECONDS of show before Escape; about 240 reach the first bounces under memcheck.
MEMCHECK_SECONDS ?= 20

memcheck: deps-memcheck programs
	tools/memcheck.sh $(BUILD_DIR)/orbelle $(MEMCHECK_SECONDS)

.PHONY: windows test-windows deps-windows deps-test-windows
WINDOWS_DIR ?= build-windows

deps-windows:
	@tools/install-deps.sh $(WINDOWS_PACKAGES)

deps-test-windows:
	@tools/install-deps.sh $(WINDOWS_TEST_PACKAGES)

windows: deps-windows
	packaging/windows/make-zip.sh $(WINDOWS_DIR) $(JOBS)

# The frames of the Windows capture tool are compared with the Linux build's.
test-windows: deps-test-windows windows build
	tools/test-windows.sh $(WINDOWS_DIR) $(BUILD_DIR)

.PHONY: package deps-package
PACKAGE_DIR ?= build-package

deps-package: deps-build
	@tools/install-deps.sh $(PACKAGE_PACKAGES)

package: deps-package
	JOBS=$(JOBS) packaging/make-deb.sh $(PACKAGE_DIR) .

# BENCH_RUNS sets the runs behind every figure (default 3).
bench: deps-build build
	@tools/install-deps.sh $(RUN_PACKAGES)
	$(XVFB) $(BUILD_DIR)/bench/orbelle-bench $(BENCH_RUNS)

# The preview needs a display of its own: it is for looking at.
preview: programs
	$(BUILD_DIR)/orbelle-preview $(if $(AT),--at $(AT))

deps-record: deps-build
	@tools/install-deps.sh $(RECORD_PACKAGES)

# The benchmark's recording section needs ffmpeg.
bench: deps-record

# The bounce log stays out of the way; the recorder's progress is on standard error.
RECORD := $(BUILD_DIR)/orbelle-record $(if $(SIZE),--size $(SIZE)) orbelle.mp4 >/dev/null
record: deps-record programs
	@if [ -z "$$DISPLAY" ]; then \
		echo "No display: recording the show under Xvfb."; \
		$(XVFB) $(RECORD); \
	else \
		$(RECORD); \
	fi
