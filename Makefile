# A thin front over the CMake presets (CMakePresets.json).
#
# make run       builds tabfunc alone, which needs only a compiler, CMake and
#                make, and starts the dialogue in run/ (ignored by git, so
#                the five files it writes stay out of the repository); the
#                first build says so in one line on standard error, the
#                build's words show only where it fails, so that standard
#                output holds the dialogue alone
# make programs  both programs, tabfunc and tabfunc-plot
# make test      installs what the tests need where it is missing
#                (scripts/setup-tests), then builds and runs every test, once
#                as built normally and once under AddressSanitizer,
#                UndefinedBehaviorSanitizer and LeakSanitizer (a sanitizer
#                report ends the program at once with status 86: never 0 or
#                the 1 of a refused answer, never a signal, so no test can
#                take it for a normal end); each skipped test says why
# make test-crash  the crash-state test with every subset of the name
#                changes a crash can keep (make test runs a bounded set)
# make test-emulated  every test with the extended intermediates emulated in
#                software, as on targets without the x87 format
# make test-arm64     every test on the AArch64 Linux build, under qemu-user
# make test-windows   the 32-bit and 64-bit Windows builds, under wine
#                (scripts/test-windows)
# make test-libcxx    every test built with clang and libc++, the C++ library
#                of macOS
# make test-wasm  every test that runs under node, on the WebAssembly build
#                (scripts/test-wasm)
# make test-web   the web page in chromium, driven headless by playwright-core,
#                and its dialogue in firefox-esr, driven over WebDriver BiDi
#                by puppeteer-core (web/tests)
# make web       the web page, in build-web/ (emscripten; installs it, node,
#                npm and the page's pinned libraries where missing)
# make bench-web the page's benchmark (bench/web.mjs): first prompt, the
#                million-point run against the native one, the page's size
# make serve     builds the page and serves it at http://127.0.0.1:8000/
#                (PORT=N for another port)
# make package   the Debian package build/tabfunc_<version>_<arch>.deb
#                (installs dpkg-dev and file where missing)
# make package-windows  the Windows releases
#                build-mingw-x86_64/tabfunc-<version>-win64.zip and
#                build-mingw-i686/tabfunc-<version>-win32.zip
# make man       the manual pages, read from the tree (man -l, or mandoc or
#                groff where man-db is missing)
# make cppcheck  static analysis of src/ and plot/; any finding fails it
# make clean     every build directory
#
# JOBS=N sets how many compilations run at once (default: every processor).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PORT ?= 8000
MAKEFLAGS += --no-print-directory

.PHONY: all run programs test test-release test-sanitize test-crash test-emulated test-arm64 test-libcxx \
	test-windows test-wasm test-web bench-web web serve setup setup-all setup-web package package-windows man cppcheck clean

all: programs

# The build's words go to standard error, and only where something is
# built or goes wrong: an up-to-date build says nothing.
programs:
	@test -f build/CMakeCache.txt || cmake --preset release </dev/null >/dev/null
	@log=$$(mktemp) && \
	if cmake --build --preset programs -j $(JOBS) -- --no-print-directory </dev/null >"$$log" 2>&1; \
	then grep -v -e 'Built target' -e '^Consolidate compiler' "$$log" >&2 || true; rm -f "$$log"; \
	else cat "$$log" >&2; rm -f "$$log"; exit 1; fi

# The dialogue needs tabfunc alone: the first time, one line says what is
# built and about how long it takes; the build's own words only where it
# fails.
run:
	@test -x build/tabfunc || echo "make run: building tabfunc in build/ (the first time only;" \
		"about 10 s with 2 jobs, 20 s on a slow machine), then the dialogue starts in run/" >&2
	@test -f build/CMakeCache.txt || cmake --preset release </dev/null >/dev/null
	@log=$$(mktemp) && \
	if cmake --build build --target tabfunc -j $(JOBS) -- --no-print-directory </dev/null >"$$log" 2>&1; \
	then rm -f "$$log"; else cat "$$log" >&2; rm -f "$$log"; exit 1; fi
	@mkdir -p run
	@cd run && ../build/tabfunc

setup:
	scripts/setup-tests

setup-all:
	scripts/setup-tests --all

setup-web:
	@scripts/setup-tests --web

test: setup
	$(MAKE) test-release test-sanitize

test-release test-sanitize test-emulated test-arm64 test-libcxx: test-%:
	cmake --preset $(subst release,test,$*)
	cmake --build --preset $(subst release,test,$*) -j $(JOBS)
	ctest --preset $(subst release,test,$*) -j $(JOBS) || { scripts/skipped-tests \
		$(if $(filter release,$*),build,build-$*); exit 1; }
	@scripts/skipped-tests $(if $(filter release,$*),build,build-$*)

test-emulated: setup

test-crash: setup
	cmake --preset test
	cmake --build --preset test -j $(JOBS) --target crash_tests
	cd build && TABFUNC_TEST_EVERY_CRASH_STATE=1 ctest -R CrashState --output-on-failure
test-arm64 test-libcxx: setup-all

test-windows: setup-all
	JOBS=$(JOBS) scripts/test-windows

test-wasm: setup-web
	JOBS=$(JOBS) scripts/test-wasm

# Quietly: the presets' and the build's words show only where they fail.
web: setup-web
	@test -f build-web/CMakeCache.txt || echo "make web: building the page in build-web/" \
		"(the first time only; about 30 s with 2 jobs)" >&2
	@log=$$(mktemp) && \
	if { cmake --preset web && cmake --build --preset web -j $(JOBS); } </dev/null >"$$log" 2>&1; \
	then rm -f "$$log"; else cat "$$log" >&2; rm -f "$$log"; exit 1; fi

serve: web
	node web/serve.mjs --port $(PORT)

# The page's tests compare it with the native program, built as make run
# builds it.
test-web: web programs
	cd web && node --test --test-concurrency=1 tests/

bench-web: web programs
	node bench/web.mjs

package: programs
	@scripts/setup-tests --package
	cd build && cpack -G DEB

package-windows: setup-all
	for v in x86_64 i686; do \
		cmake --preset mingw-$$v && cmake --build --preset mingw-$$v -j $(JOBS) && \
		(cd build-mingw-$$v && cpack -G ZIP) || exit 1; \
	done

# man-db's man where it is installed; else mandoc or groff, through the
# pager; else one line that says what to install.
man:
	@if command -v man >/dev/null; then man -l doc/tabfunc.1 doc/tabfunc-plot.1; \
	elif command -v mandoc >/dev/null; then mandoc -a doc/tabfunc.1 doc/tabfunc-plot.1; \
	elif command -v groff >/dev/null; then \
		groff -man -Tutf8 doc/tabfunc.1 doc/tabfunc-plot.1 | $${PAGER:-$$(command -v less || echo cat)}; \
	else echo "make man: showing the manual pages needs man-db, mandoc or groff; expected one" \
		"installed (Debian: apt-get install --no-install-recommends man-db)" >&2; exit 1; fi

cppcheck:
	cppcheck --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1 \
		--std=c++20 --quiet -I src -I plot src plot

clean:
	rm -rf build build-sanitize build-emulated build-arm64 build-libcxx build-mingw-i686 \
		build-mingw-x86_64 build-wine build-bench build-wasm build-web
