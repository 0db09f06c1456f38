# A thin layer over CMake. The commands of the README:
#   make demo   installs what is missing, builds, and runs the programs on the samples,
#               then switch_checker explaining why it rejects its rejected sample
#   make test   installs what is missing, builds, and runs the whole test suite
#   make bench  installs hyperfine if missing, builds, and runs the benchmarks (bench/README.md)
# The build itself lives in build/ (programs in build/bin/).
# PRESET=ci builds it with every warning as an error (CI does); the default,
# release, is the build for users and packagers.

# Every target is a command, none a file.
.PHONY: all deps deps-tests programs build demo test bench debug test-asan test-posix test-one-read \
        windows windows-zip wasm \
        fuzz check-install check-minimal package check-package clean \
        playground test-playground bench-playground

# cmake --build runs make in the build folder: without this, every one of
# its sub-makes says which folder it enters and leaves.
MAKEFLAGS += --no-print-directory

# Build and test jobs: one per core, never unbounded. Every target takes it
# (make JOBS=1 check-minimal); the scripts below are given it as JOBS.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PRESET ?= release

all: build

# flex and bison, which every build needs; with --tests also GoogleTest,
# which only the test suite needs.
deps:
	@tools/install-deps

deps-tests:
	@tools/install-deps --tests

# The release build in build/ with its test suite.
build: deps-tests
	cmake --preset $(PRESET) -DBUILD_TESTING=ON
	cmake --build --preset $(PRESET) -j$(JOBS)

# The release build in build/ for what needs only the programs: a first
# configure leaves the test suite out (no GoogleTest needed); a build/
# configured with it keeps it.
programs: deps
	cmake --preset $(PRESET) $(if $(wildcard build/CMakeCache.txt),,-DBUILD_TESTING=OFF)
	cmake --build --preset $(PRESET) -j$(JOBS)

demo: programs
	@echo '== ddl_lexer, reading samples/test.txt'
	@cd samples && ../build/bin/ddl_lexer
	@echo '== switch_checker, on an accepted and a rejected sample'
	@build/bin/switch_checker samples/switch_accepted.txt
	@build/bin/switch_checker samples/switch_rejected.txt
	@echo '== switch_checker on the rejected sample again, explaining (SWITCH_CHECKER_EXPLAIN=1)'
	@SWITCH_CHECKER_EXPLAIN=1 build/bin/switch_checker samples/switch_rejected.txt
	@echo '== query_lexer, reading samples/query.sql'
	@build/bin/query_lexer < samples/query.sql
	@echo '== const_fold'
	@build/bin/const_fold

test: build
	ctest --preset $(PRESET) -j$(JOBS)

bench: deps
	@tools/install-deps --bench
	JOBS=$(JOBS) bench/run

debug: deps-tests
	cmake --preset debug
	cmake --build --preset debug -j$(JOBS)
	ctest --preset debug -j$(JOBS)

# The whole suite again, built by clang with ASan and UBSan (recovery off).
test-asan:
	@tools/install-deps --tests --sanitizers
	cmake --preset asan
	cmake --build --preset asan -j$(JOBS)
	ctest --preset asan -j$(JOBS)

# The whole suite again, built with nothing declared beyond POSIX.1-2008
# and every wait for input made by select(), as macOS makes it for
# terminals: the build that other POSIX systems get, in build-posix/.
test-posix: deps-tests
	cmake --preset posix
	cmake --build --preset posix -j$(JOBS)
	ctest --preset posix -j$(JOBS)

# The whole suite again, built with every refill of a scanner's buffer one
# read of what is there, the path that Windows and WebAssembly take (their
# platforms cannot tell that more bytes are ready): here it runs through
# the native suite, pipes and terminals included, in build-one-read/.
test-one-read: deps-tests
	cmake --preset one-read
	cmake --build --preset one-read -j$(JOBS)
	ctest --preset one-read -j$(JOBS)

# The four programs for 64-bit Windows, cross-built with MinGW-w64 in
# build-windows/bin/ (.exe files), and the behaviour tests run on them under
# Wine, one test at a time: Wine started from two tests at once now and then
# fails to start a program on a busy machine.
windows: deps
	@tools/install-deps --windows
	cmake --preset windows
	cmake --build --preset windows -j$(JOBS)
	ctest --preset windows -j1

# For Windows users without a build machine: the four .exe of the Windows
# build, their manual pages as plain text, the samples and a short README in
# build-windows/compiler-stages-VERSION-windows-x64.zip (tools/windows-zip),
# checked by unpacking it and running each program under Wine
# (tools/check-windows-zip).
windows-zip: deps
	@tools/install-deps --windows --man
	cmake --preset windows
	cmake --build --preset windows -j$(JOBS)
	tools/windows-zip
	tools/check-windows-zip

# The four programs for WebAssembly, built with emscripten in
# build-wasm/bin/ (.js files that node runs), and the behaviour tests run on
# them under node. Debian's emcc finds its node modules through NODE_PATH,
# which the preset sets.
wasm: deps
	@tools/install-deps --wasm
	cmake --preset wasm
	cmake --build --preset wasm -j$(JOBS)
	ctest --preset wasm -j$(JOBS)

# Install into a temporary prefix; run each installed program and render
# each installed manual page with warnings on.
check-install: programs
	@tools/install-deps --man
	tools/check-install

# The programs alone, as a machine without GoogleTest or Python builds
# them: BUILD_TESTING off, in build-minimal/, installed and checked.
check-minimal:
	JOBS=$(JOBS) tools/check-minimal

# The Debian package of the release build, in build/packages/, checked by
# tools/check-package: its contents, its fields, and every program run from
# the unpacked package.
package: programs
	@tools/install-deps --package --man
	rm -rf build/packages
	cmake --build --preset $(PRESET) -j$(JOBS) --target package
	tools/check-package

# Checks the package that `make package` made, without making it again.
check-package:
	@tools/install-deps --package --man
	tools/check-package

# The browser playground in build/playground/: the programs built by
# emscripten in build-playground/, and the page around them (NODE_PATH for
# Debian's emcc is set by the preset, as for wasm).
playground: deps
	@tools/install-deps --playground
	cmake --preset playground
	cmake --build --preset playground -j$(JOBS)

# The playground's tests in headless chromium, against the native programs:
# the build with the test suite, whose tables also run programs built for
# the tests alone.
test-playground: build playground
	@tools/install-deps --playground --browser
	ctest --preset playground -j$(JOBS)

# How fast the playground answers in headless chromium, beside the native
# programs (bench/README.md).
bench-playground: programs playground
	@tools/install-deps --playground --browser
	bench/playground.py

# Every fuzz target for FUZZ_SECONDS each (30 by default: the CI smoke).
FUZZ_SECONDS ?= 30
fuzz:
	JOBS=$(JOBS) fuzz/run $(FUZZ_SECONDS)

# Every build goes; of the fuzz build, the corpora that fuzz/run has grown
# and the inputs of any crash it found stay.
clean:
	rm -rf build build-debug build-posix build-one-read build-windows build-wasm build-asan build-minimal build-playground bench/out
	if [ -d build-fuzz ]; then \
	  find build-fuzz -mindepth 1 -maxdepth 1 ! -name corpus ! -name artifacts -exec rm -rf {} +; \
	fi
