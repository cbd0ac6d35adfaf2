# The two commands a new machine needs: `make run` and `make test`.
# Both install what is missing first (Debian 12, through sudo when not root).

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test

.PHONY: run test deps release check-build bench package format clean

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

# The Debian package, from the Release build; cpack names it orbits_VERSION_ARCH.deb.
package: release
	rm -f $(RELEASE_DIR)/orbits_*.deb
	cd $(RELEASE_DIR) && cpack -G DEB
	@echo "The package: $$(ls $(RELEASE_DIR)/orbits_*.deb)"

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
