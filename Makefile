# The two commands a new machine needs: `make run` and `make test`.
# Both install what is missing first (Debian 12, through sudo when not root).

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test

.PHONY: run test deps release check-build bench format clean verify fuzz same-bytes

run: release
	./$(RELEASE_DIR)/src/orbits

deps:
	./tools/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DORBITS_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# Warnings as errors, AddressSanitizer and UndefinedBehaviorSanitizer, every test.
check-build: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DORBITS_WERROR=ON -DORBITS_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: check-build
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

bench: release
	./$(RELEASE_DIR)/bench/orbits-bench

# RealText against a reference on every value a run can report (minutes, both cores; not in CI).
# VERIFY_ARGS passes options through, e.g. VERIFY_ARGS="--reference both".
VERIFY_DIR := build/verify
verify: deps
	cmake -S . -B $(VERIFY_DIR) -DCMAKE_BUILD_TYPE=Release -DORBITS_VERIFY=ON -DORBITS_TESTS=OFF \
		-DORBITS_BENCH=OFF -DORBITS_WINDOW=OFF
	cmake --build $(VERIFY_DIR) -j $(JOBS) --target real-text-sweep
	./$(VERIFY_DIR)/verify/real-text-sweep $(VERIFY_ARGS)

# libFuzzer on RealText with AddressSanitizer and UndefinedBehaviorSanitizer, built with clang.
# FUZZ_SECONDS bounds the run.
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	./fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS)

# The trace of 100 keys from gcc and clang, -O0 and -O3, i386, aarch64 and valgrind, compared.
same-bytes: deps
	./tools/same-bytes

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
