# The two commands a new machine needs: `make run` and `make test`; `make check` is the quick
# loop. Each command first installs the Debian packages it needs and nothing more
# (tools/install-deps SET, through sudo when not root), so `make run` brings only what the
# window program is built with.

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
VALGRIND_DIR := build/valgrind

.PHONY: run test check release test-build valgrind-build bench package install-package \
	remove-package format clean verify fuzz same-bytes web windows

# A configure step that fails must not leave a cache behind that passes for a configured
# build directory.
.DELETE_ON_ERROR:

# deps-SET installs the set's missing packages; never a file, so it always runs (and costs a
# dpkg query when nothing is missing).
deps-%:
	./tools/install-deps $*

# Only the two programs: running needs neither the tests nor the benchmarks. A build directory
# that is configured already is left as it is: the build configures itself again when a
# CMakeLists.txt changes, and a configuration of its owner's stays.
run: $(RELEASE_DIR)/CMakeCache.txt | deps-run
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target orbits orbits-trace
	@echo "orbits: type any character into the window to run an orbit (the trace shows here); close the window to quit."
	./$(RELEASE_DIR)/src/orbits

$(RELEASE_DIR)/CMakeCache.txt: | deps-run
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DORBITS_TESTS=OFF -DORBITS_BENCH=OFF

release: $(RELEASE_DIR)/CMakeCache.txt | deps-run
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The build of our tests: warnings as errors, AddressSanitizer and UndefinedBehaviorSanitizer.
# The valgrind test runs the programs of the valgrind build below.
TEST_CONFIG := -DCMAKE_BUILD_TYPE=Debug -DORBITS_WERROR=ON -DORBITS_SANITIZE=ON -DORBITS_BENCH=OFF \
	-DORBITS_VALGRIND_ORBITS=$(abspath $(VALGRIND_DIR))/src/orbits \
	-DORBITS_VALGRIND_TRACE=$(abspath $(VALGRIND_DIR))/src/orbits-trace

# The quick loop: the test build's programs for the tests that need no display, browser, Wine
# or package, and those tests. Every test has a label, so that a label selects it: one
# without stops the loop, and so does a GoogleTest program that check_programs leaves out,
# which shows only as an unlabelled test NAME_NOT_BUILT. It configures the test build only when it has none (or this
# file changed); make test configures it every time, since it may have brought the tools
# that its Windows tests look for.
CHECK_LABELS := ^(unit|e2e|architecture|docs)$$
check: $(TEST_DIR)/CMakeCache.txt | deps-check
	cmake --build $(TEST_DIR) -j $(JOBS) --target check_programs
	@unlabelled=$$(ctest --test-dir $(TEST_DIR) -N -LE . | sed -n 's/^ *Test *#[0-9]*: //p'); \
	[ -z "$$unlabelled" ] || { echo "Tests without a label (or not built): $$unlabelled"; exit 1; }
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS) -L '$(CHECK_LABELS)'

$(TEST_DIR)/CMakeCache.txt: Makefile | deps-check
	cmake -S . -B $(TEST_DIR) $(TEST_CONFIG)

# The two programs without sanitizers, which valgrind cannot run beside, for the test
# build's memcheck test: optimized a little so that valgrind's run stays short, with the
# debug information its reports need.
valgrind-build: | deps-test
	cmake -S . -B $(VALGRIND_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
		-DORBITS_WERROR=ON -DORBITS_TESTS=OFF -DORBITS_BENCH=OFF
	cmake --build $(VALGRIND_DIR) -j $(JOBS) --target orbits orbits-trace

test-build: valgrind-build | deps-test
	cmake -S . -B $(TEST_DIR) $(TEST_CONFIG)
	cmake --build $(TEST_DIR) -j $(JOBS)

# Every test: besides those of make check, the window under Xvfb, the Windows programs under
# Wine, the page in Chromium and the Debian package. Those three are what make windows, make
# web and make package build for users, so they are built first, the same way, and the tests
# take them from build/windows-*, build/web and build/release: a command of theirs that fails
# fails make test. The package test installs the package with dpkg only when
# ORBITS_TEST_INSTALL_PACKAGE=1 is set (CI sets it on its fresh machine).
test: test-build windows web package | deps-test
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

# Google Benchmark ratios, then start-up, typing ahead and memory of the real programs, then
# the web page's start and keys in a headless browser. The Release build gets its benchmarks.
# BENCH_REPETITIONS is orbits-bench's repetitions (the median of 5 by default); BENCH_RUNS,
# when given, the runs of which the scripts take their medians and the page's loads (each
# script's own count otherwise). `make bench BENCH_REPETITIONS=1 BENCH_RUNS=1` runs every part
# once: a check that the whole of it runs, not figures to quote.
BENCH_REPETITIONS ?= 5
BENCH_RUNS ?=
bench: web | deps-bench
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DORBITS_TESTS=OFF -DORBITS_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	./$(RELEASE_DIR)/bench/orbits-bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
		--benchmark_report_aggregates_only=true
	bench/startup.sh $(RELEASE_DIR) $(BENCH_RUNS)
	bench/typeahead.sh $(RELEASE_DIR)
	bench/memory.sh $(RELEASE_DIR)
	bench/trace.sh $(RELEASE_DIR) $(BENCH_RUNS)
	bench/web.sh $(WEB_DIR)/orbits.html $(BENCH_RUNS)

# The web page: one self-contained file, build/web/orbits.html, built with emscripten.
WEB_DIR := build/web
web: | deps-web
	emcmake cmake -S . -B $(WEB_DIR)
	cmake --build $(WEB_DIR) -j $(JOBS)
	@echo "The page: $(WEB_DIR)/orbits.html"

# RealText against a reference on every value a run can report, then on 10^8 random doubles
# of every binary exponent (minutes, every core). VERIFY_LAST=K sweeps k = 0 ... K alone and
# VERIFY_RANDOM=N checks N random doubles (CI's short run); VERIFY_ARGS passes options to
# both, e.g. VERIFY_ARGS="--reference both" or VERIFY_ARGS="--threads 2".
VERIFY_DIR := build/verify
VERIFY_RANDOM ?= 100000000
VERIFY_LAST ?=
verify: | deps-verify
	cmake -S . -B $(VERIFY_DIR) -DCMAKE_BUILD_TYPE=Release -DORBITS_VERIFY=ON -DORBITS_TESTS=OFF \
		-DORBITS_BENCH=OFF -DORBITS_WINDOW=OFF
	cmake --build $(VERIFY_DIR) -j $(JOBS) --target real-text-sweep
	./$(VERIFY_DIR)/verify/real-text-sweep $(if $(VERIFY_LAST),--last $(VERIFY_LAST)) $(VERIFY_ARGS)
	./$(VERIFY_DIR)/verify/real-text-sweep --random $(VERIFY_RANDOM) $(VERIFY_ARGS)

# libFuzzer on RealText with AddressSanitizer and UndefinedBehaviorSanitizer, built with clang.
# FUZZ_SECONDS bounds the run. The script installs its set itself, as tools/same-bytes does.
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
fuzz:
	./fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS)

# The trace of 100 keys from gcc and clang, -O0 and -O3, i386, aarch64 and valgrind, compared.
same-bytes:
	./tools/same-bytes

# The Debian package, from the Release build; cpack names it orbits_VERSION_ARCH.deb.
package: $(RELEASE_DIR)/CMakeCache.txt | deps-package
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	rm -f $(RELEASE_DIR)/orbits_*.deb
	cd $(RELEASE_DIR) && cpack -G DEB
	@echo "The package: $$(ls $(RELEASE_DIR)/orbits_*.deb)"

# apt installs the package's dependencies too; as root directly, otherwise through sudo.
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
install-package: package
	$(SUDO) apt-get install -y "$$(ls $(abspath $(RELEASE_DIR))/orbits_*.deb)"

remove-package:
	$(SUDO) apt-get remove -y orbits

# The Windows programs, cross-built with mingw-w64: orbits.exe and orbits-trace.exe for i686
# (32-bit Windows) in build/windows-i686 and for x86-64 in build/windows-x86_64, each with its
# zip file for users (orbits-VERSION-win32.zip, orbits-VERSION-win64.zip). The second build
# takes the icon tool the first made for this machine.
WINDOWS_ICON_TOOL := build/windows-i686/packaging/windows/build-tools/src/orbits-icon
windows: | deps-windows
	cmake -S . -B build/windows-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake \
		-DCMAKE_BUILD_TYPE=Release
	cmake --build build/windows-i686 -j $(JOBS)
	cmake -S . -B build/windows-x86_64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DORBITS_ICON_TOOL=$(abspath $(WINDOWS_ICON_TOOL))
	cmake --build build/windows-x86_64 -j $(JOBS)
	@echo "The zip files: $$(ls build/windows-*/orbits-*-win*.zip | tr '\n' ' ')"

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
