# A thin layer over CMake. The commands of the README:
#   make demo   installs what is missing, builds, and runs the programs on the samples
#   make test   installs what is missing, builds, and runs the whole test suite
#   make bench  installs hyperfine if missing, builds, and runs the benchmarks (bench/README.md)
# The build itself lives in build/ (programs in build/bin/).

.PHONY: all deps build demo test bench debug test-asan clean

all: build

deps:
	@tools/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j

demo: build
	@echo '== ddl_lexer, reading samples/test.txt'
	@cd samples && ../build/bin/ddl_lexer

test: build
	ctest --preset release -j2

bench: deps
	@tools/install-deps --bench
	bench/run

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j
	ctest --preset debug -j2

# The whole suite again, built by clang with ASan and UBSan (recovery off).
test-asan:
	@tools/install-deps --sanitizers
	cmake --preset asan
	cmake --build --preset asan -j
	ctest --preset asan -j2

clean:
	rm -rf build build-debug build-asan bench/out
