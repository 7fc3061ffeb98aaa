# A thin front over the CMake presets (CMakePresets.json).
#
# make run       builds the two programs alone, which needs only a compiler,
#                CMake and make, and starts the dialogue in run/ (ignored by
#                git, so the five files it writes stay out of the repository);
#                what the build says goes to standard error, so that standard
#                output holds the dialogue alone
# make test      installs what the tests need where it is missing
#                (scripts/setup-tests), then builds and runs every test, once
#                as built normally and once under AddressSanitizer,
#                UndefinedBehaviorSanitizer and LeakSanitizer (a sanitizer
#                report ends the program at once with status 86: never 0 or
#                the 1 of a refused answer, never a signal, so no test can
#                take it for a normal end)
# make test-emulated  every test with the extended intermediates emulated in
#                software, as on targets without the x87 format
# make test-arm64     every test on the AArch64 Linux build, under qemu-user
# make test-windows   the 32-bit and 64-bit Windows builds, under wine
#                (scripts/test-windows)
# make test-libcxx    every test built with clang and libc++, the C++ library
#                of macOS
# make package   the Debian package build/tabfunc_<version>_<arch>.deb
# make package-windows  the Windows releases
#                build-mingw-x86_64/tabfunc-<version>-win64.zip and
#                build-mingw-i686/tabfunc-<version>-win32.zip
# make cppcheck  static analysis of src/ and plot/; any finding fails it
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run programs test test-release test-sanitize test-emulated test-arm64 test-libcxx test-windows \
	setup setup-all package package-windows cppcheck clean

all: programs

programs:
	@test -f build/CMakeCache.txt || cmake --preset release </dev/null >&2
	@cmake --build build -j $(JOBS) --target programs </dev/null >&2

run: programs
	@mkdir -p run
	@cd run && ../build/tabfunc

setup:
	scripts/setup-tests

setup-all:
	scripts/setup-tests --all

test: setup
	$(MAKE) test-release test-sanitize

test-release:
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS)

test-sanitize test-emulated test-arm64 test-libcxx: test-%:
	cmake --preset $*
	cmake --build --preset $* -j $(JOBS)
	ctest --preset $* -j $(JOBS)

test-emulated: setup
test-arm64 test-libcxx: setup-all

test-windows: setup-all
	JOBS=$(JOBS) scripts/test-windows

package: programs
	cd build && cpack -G DEB

package-windows: setup-all
	for v in x86_64 i686; do \
		cmake --preset mingw-$$v && cmake --build --preset mingw-$$v -j $(JOBS) && \
		(cd build-mingw-$$v && cpack -G ZIP) || exit 1; \
	done

cppcheck:
	cppcheck --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1 \
		--std=c++20 --quiet -I src -I plot src plot

clean:
	rm -rf build build-sanitize build-emulated build-arm64 build-libcxx build-mingw-i686 \
		build-mingw-x86_64 build-wine
