# make run   builds the program and starts the dialogue
# make test  builds and runs every test, once as built normally and once
#            under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test test-release test-sanitize clean

all: build/tabfunc

build/CMakeCache.txt:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release

build/tabfunc: build/CMakeCache.txt FORCE
	cmake --build build -j $(JOBS)

build-sanitize/CMakeCache.txt:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFUNC_SANITIZE=ON

run: build/tabfunc
	./build/tabfunc

test: test-release test-sanitize

test-release: build/tabfunc
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize/CMakeCache.txt
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-sanitize

FORCE:
