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
# make test-windows  builds tabfunc.exe for 32-bit and 64-bit Windows with
#            MinGW-w64 and runs the suite on each through wine
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test test-release test-sanitize test-emulated test-arm64 test-windows package cppcheck clean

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

# The Windows builds, cross-built with MinGW-w64 and run through wine in
# a prefix of their own inside the build tree, so that no prefix of the
# user's or of CI is touched. Wine stays silent and prompts for nothing
# (no Mono or Gecko to install). The unit tests run as Windows programs;
# then the Linux build's tests that run the program as a user would run
# tabfunc.exe and, for the differential test, the Windows model, both
# through wine, and expect CR LF line ends.
WINDOWS_VARIANTS = i686 x86_64
WINE_PREFIX = $(CURDIR)/build-wine
WINE_ENV = WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# About one start of wine in three thousand fails when the address-space
# randomization of Linux puts something where Windows keeps fixed data
# ("failed to map the shared user data"): wine runs without it wherever
# that may be switched off.
WINE = $(shell setarch -R true 2>/dev/null && echo setarch -R) wine
WINDOWS_UNIT_TESTS = unit_tests numtext_random_tests sine_tests

build-mingw-%/CMakeCache.txt:
	cmake -S . -B build-mingw-$* -DCMAKE_BUILD_TYPE=Release \
		--toolchain cmake/toolchains/mingw-w64-$*.cmake

# The first start of a prefix takes several seconds, and many first
# starts side by side can hang: the prefix is made, and each variant
# started once, before anything runs in parallel.
$(WINE_PREFIX)/system.reg:
	$(WINE_ENV) $(WINE) wineboot --init
	$(WINE_ENV) wineserver --wait

test-windows: build/tabfunc $(WINDOWS_VARIANTS:%=build-mingw-%/CMakeCache.txt) $(WINE_PREFIX)/system.reg
	@limit=$$(ulimit -v); if [ "$$limit" != unlimited ] && [ "$$limit" -lt 4194304 ]; then \
		echo "test-windows: wine needs at least 4 GiB of address space; ulimit -v is $$limit kB" >&2; \
		exit 1; fi
	for v in $(WINDOWS_VARIANTS); do cmake --build build-mingw-$$v -j $(JOBS) || exit 1; done
	for v in $(WINDOWS_VARIANTS); do (cd $(WINE_PREFIX) && \
		$(WINE_ENV) $(WINE) $(CURDIR)/build-mingw-$$v/tabfunc.exe </dev/null >/dev/null 2>&1; true); done
	for v in $(WINDOWS_VARIANTS); do \
		for t in $(WINDOWS_UNIT_TESTS); do \
			echo "== $$t.exe for $$v"; \
			(cd $(WINE_PREFIX) && $(WINE_ENV) $(WINE) $(CURDIR)/build-mingw-$$v/tests/$$t.exe \
				--gtest_brief=1) || exit 1; \
		done; \
		echo "== tabfunc.exe for $$v: the tests that run the program"; \
		$(WINE_ENV) TABFUNC_RUNNER="$(WINE)" TABFUNC_LINE_END=crlf \
		TABFUNC_PROGRAM=$(CURDIR)/build-mingw-$$v/tabfunc.exe \
		TABFUNC_MODEL=$(CURDIR)/build-mingw-$$v/tests/tabfunc_model.exe \
		ctest --test-dir build -L program --output-on-failure -j $(JOBS) || exit 1; \
	done

CPPCHECK_FLAGS = --enable=warning,style,performance,portability --inline-suppr \
	--error-exitcode=1 --std=c++20 --quiet -I src

cppcheck:
	cppcheck $(CPPCHECK_FLAGS) src

clean:
	rm -rf build build-sanitize build-emulated build-arm64 $(WINDOWS_VARIANTS:%=build-mingw-%) $(WINE_PREFIX)

FORCE:
