# The two commands of the README: `make run` and `make test`; `make peer` runs the tests
# against the real Claude Code command line (installed once per machine into a cache folder).
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)

# The compiler cache lives outside the checkout and is shared by every checkout on the
# machine: paths are hashed relative to the checkout, and the build folder is not hashed.
export CCACHE_BASEDIR    := $(CURDIR)
export CCACHE_NOHASHDIR  := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE    ?= 30G

.PHONY: all deps configure build run test peer bench bench-smoke asan clean screenshots

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_WERROR=$(WERROR) >/dev/null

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

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_BENCH=ON -DMORVANE_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/morvane_bench*; do [ -x "$$b" ] && "$$b" || exit 1; done

# Every benchmark built, and the program's own benchmark run once over a small library: a
# check that it still runs, not a measurement.
bench-smoke: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_BENCH=ON -DMORVANE_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/morvane_bench_app --quick

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON -DMORVANE_WITH_QT=OFF -DMORVANE_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
