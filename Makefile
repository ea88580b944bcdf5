# The two commands of the README: `make run` and `make test`. One configured build (BUILD)
# serves `make run`, `make test`, `make peer`, `make screenshots` and the benchmarks' smoke
# run; the sanitizer build and `make bench` (Release, for figures) have folders of their own.
BUILD      ?= build
BENCH_BUILD ?= build-bench
# Seconds each fuzz target runs in `make fuzz`; a short default, so that all of them
# together take a few minutes. Findings land in $(FUZZ_BUILD)/findings.
FUZZ_SECONDS ?= 10
# The sanitizer run leaves out the tests that need a real X display. ASAN_QT=ON also builds
# and runs the Qt layers (platform, application, interface) under the sanitizers (the
# interface tests bring the program, which they start); the X11 and end-to-end tests are
# not built.
ASAN_QT ?= OFF
# The sanitizer build compiles with clang at -O1 with line tables only: the same checks as
# g++ at -O0 with full debug information in about 70 % of the compile time (figures in
# docs/PERFORMANCE.md), and every report still names file and line (llvm-19 symbolizes). A
# Debug build, so that Qt's own assertions stay on. `make asan ASAN_CC=gcc ASAN_CXX=g++
# ASAN_FLAGS=-g` builds with g++ (without the fuzz targets, which need clang). Each compiler
# has a folder of its own: CMake cannot switch a configured folder to another compiler
# without losing its settings.
ASAN_CC    ?= clang-19
ASAN_CXX   ?= clang++-19
ASAN_FLAGS ?= -O1 -gline-tables-only
ASAN_BUILD ?= build-asan-$(ASAN_CC)
# One folder serves `make asan` and `make fuzz`: configured alike, with the tests and the fuzz
# targets, the layers compile once for both (with the fuzzer's coverage feedback, which the
# tests link without the fuzzer).
FUZZ_BUILD = $(ASAN_BUILD)
ASAN_FUZZ  ?= $(if $(findstring clang,$(ASAN_CC)),ON,OFF)
ASAN_TARGETS ?= morvane_core_tests morvane_store_tests morvane_bridge_tests morvane_fuzz_replay
ifeq ($(ASAN_QT),ON)
ASAN_TARGETS += morvane_platform_tests morvane_app_tests morvane_ui_tests
endif
# Each test program runs whole, as one process (a process start under the sanitizers costs
# more than most tests); the bridge's tests run first, alone, as they race its deadline.
ASAN_ALONE ?= tests/bridge/morvane_bridge_tests
ASAN_PROGRAMS ?= $(patsubst %,tests/%,$(filter-out morvane_bridge_tests morvane_fuzz_replay,\
	$(ASAN_TARGETS))) fuzz/morvane_fuzz_replay
JOBS       ?= $(shell nproc)
# Developers and CI build alike, so that they share the compiler cache: warnings are errors,
# and no debug information is made (a fifth of the compile time); `make DEBUG_INFO=ON build`
# reconfigures for a debugger.
WERROR     ?= ON
DEBUG_INFO ?= OFF
# Batched (unity) compilation of the layers: a whole build costs a fraction, but a one-file
# change rebuilds its batch. CI turns it on; developers keep the file-by-file build.
UNITY      ?= OFF

# The compiler cache lives outside the checkout and is shared by every checkout on the
# machine (cmake/BuildSpeed.cmake gives each compile the cache's settings).
export CCACHE_MAXSIZE    ?= 30G

.PHONY: all deps configure build run test peer bench bench-smoke asan fuzz clean screenshots

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_WERROR=$(WERROR) \
		-DMORVANE_DEBUG_INFO=$(DEBUG_INFO) -DCMAKE_UNITY_BUILD=$(UNITY) -DMORVANE_BUILD_BENCH=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-xcb} $(BUILD)/bin/morvane

test: build
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j $(JOBS)

peer: build
	@claude=$$(scripts/install-claude-code) && cd $(BUILD) && \
		MORVANE_CLAUDE_CODE="$$claude" ctest --output-on-failure -L peer --no-tests=error

# Pictures of the views in a light and a dark theme, under Xvfb with the real fonts.
screenshots: build
	rm -rf $(BUILD)/screenshots && mkdir -p $(BUILD)/screenshots
	MORVANE_SCREENSHOTS=$(abspath $(BUILD))/screenshots QT_QPA_PLATFORM=xcb \
		xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD)/tests/morvane_ui_tests \
		--gtest_filter='*Screenshots.*'
	@echo "screenshots: $(BUILD)/screenshots"

# Figures: a Release build of the benchmarks alone, each run in full.
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_BENCH=ON -DMORVANE_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/morvane_bench*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The program's own benchmark run once over a small library, in the build that `make test`
# uses (every benchmark is built there): a check that it still runs, not a measurement.
bench-smoke: build
	$(BUILD)/bench/morvane_bench_app --quick

# The layers under ASan and UBSan: the code without Qt (core, store, bridge), and with
# ASAN_QT=ON the Qt layers too. `make fuzz` configures the same folder alike, but leaves its
# Qt setting as `make asan` left it (the fuzz targets need none of the Qt layers).
define asan_configure
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_C_COMPILER=$(ASAN_CC) -DCMAKE_CXX_COMPILER=$(ASAN_CXX) \
		-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="$(ASAN_FLAGS)" -DCMAKE_CXX_FLAGS_DEBUG="$(ASAN_FLAGS)" \
		-DMORVANE_DEBUG_INFO=OFF -DMORVANE_SANITIZE=ON -DMORVANE_FUZZ=$(1) $(2) \
		-DMORVANE_WERROR=$(WERROR) -DCMAKE_UNITY_BUILD=$(UNITY) >/dev/null
endef

asan: deps
	$(call asan_configure,$(ASAN_FUZZ),-DMORVANE_WITH_QT=$(ASAN_QT))
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(ASAN_TARGETS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp QT_QPA_PLATFORM=offscreen \
		$(CURDIR)/scripts/run-test-programs test-logs $(JOBS) $(ASAN_ALONE) -- $(ASAN_PROGRAMS)
	scripts/check-layers .

# The libFuzzer targets (fuzz/), built with clang under ASan and UBSan in the sanitizer
# build's folder, each run for FUZZ_SECONDS from its seeds and the inputs of earlier findings.
fuzz: deps
	$(call asan_configure,ON)
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target morvane_fuzz
	@mkdir -p $(FUZZ_BUILD)/findings
	@for target in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
		[ -f "$$target" ] && [ -x "$$target" ] || continue; \
		name=$${target##*/fuzz_}; work=$(FUZZ_BUILD)/corpus/$$name; mkdir -p $$work; \
		dirs="$$work fuzz/corpus/$$name"; \
		[ -d fuzz/regressions/$$name ] && dirs="$$dirs fuzz/regressions/$$name"; \
		echo "fuzz: $$name for $(FUZZ_SECONDS) s"; \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
			$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/findings/$$name- $$dirs >$(FUZZ_BUILD)/findings/$$name.log 2>&1 \
			|| { tail -n 60 $(FUZZ_BUILD)/findings/$$name.log; echo "fuzz: $$name found a fault"; exit 1; }; \
		grep -E '^stat::(number_of_executed_units|new_units_added)' $(FUZZ_BUILD)/findings/$$name.log | tr '\n' ' '; echo; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
