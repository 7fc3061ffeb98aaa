# make run   builds the program and starts the dialogue in run/, which git
#            ignores, so the five files it writes stay out of the repository
# make test  builds and runs every test, once as built normally and once
#            under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# make test-emulated  every test on a build whose extended intermediates are
#            emulated in software, as on targets without the x87 format
# make test-arm64  every test on the AArch64 Linux build, cross-compiled and
#            run under qemu-user
# make package  builds the Debian package build/tabfunc_<version>_<arch>.deb
# make cppcheck  static analysis of src/; any finding fails it
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test test-release test-sanitize test-emulated test-arm64 package cppcheck clean

all: build/tabfunc

build/CMakeCache.txt:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release

build/tabfunc: build/CMakeCache.txt FORCE
	cmake --build build -j $(JOBS)

build-sanitize/CMakeCache.txt:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFUNC_SANITIZE=ON

run: build/tabfunc
	mkdir -p run
	cd run && ../build/tabfunc

test: test-release test-sanitize

test-release: build/tabfunc
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize/CMakeCache.txt
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=$(SANITIZER_OPTIONS):detect_leaks=1 \
	UBSAN_OPTIONS=$(SANITIZER_OPTIONS):print_stacktrace=1 \
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

build-emulated/CMakeCache.txt:
	cmake -S . -B build-emulated -DCMAKE_BUILD_TYPE=Release -DTABFUNC_EXTENDED=emulated

test-emulated: build-emulated/CMakeCache.txt
	cmake --build build-emulated -j $(JOBS)
	ctest --test-dir build-emulated --output-on-failure -j $(JOBS)

build-arm64/CMakeCache.txt:
	cmake -S . -B build-arm64 -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake

test-arm64: build-arm64/CMakeCache.txt
	cmake --build build-arm64 -j $(JOBS)
	ctest --test-dir build-arm64 --output-on-failure -j $(JOBS)

package: build/tabfunc
	cd build && cpack -G DEB

# A sanitizer report ends the program at once with status 86: never 0 or
# the 1 of a refused answer, never a signal, so no test can take it for a
# normal end.
SANITIZER_OPTIONS = halt_on_error=1:abort_on_error=0:exitcode=86

CPPCHECK_FLAGS = --enable=warning,style,performance,portability --inline-suppr \
	--error-exitcode=1 --std=c++20 --quiet -I src

cppcheck:
	cppcheck $(CPPCHECK_FLAGS) src

clean:
	rm -rf build build-sanitize build-emulated build-arm64

FORCE:
