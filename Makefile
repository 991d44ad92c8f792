# make test: install what is missing, configure, build everything and run every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Many tests spend much of their time waiting (on the development web service, a child process, a timer): running
# twice as many tests at once as there are build jobs keeps the cores busy.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# make run: the device played (phone or tablet) and whether users are validated by the identity provider (IDP=1).
DEVICE ?= tablet
IDP ?= 0

.PHONY: all bootstrap configure build test test-shuffled bench run clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(TEST_JOBS) --timeout 300

# Every test program as one process, its tests in a random order (the seed is printed; rerun one program with
# --gtest_shuffle --gtest_random_seed=SEED): a test must not depend on what an earlier one left behind.
test-shuffled: build
	@status=0; for t in $(BUILD_DIR)/tests/*_tests; do \
		seed=$$(( $$(od -An -N2 -tu2 /dev/urandom) % 99999 + 1 )); \
		echo "== $$t --gtest_shuffle --gtest_random_seed=$$seed"; \
		log=$$(mktemp); "$$t" --gtest_shuffle --gtest_random_seed=$$seed --gtest_brief=1 >"$$log" 2>&1; rc=$$?; \
		cat "$$log"; \
		grep -q '^\[==========\] .* ran\.' "$$log" || { rc=1; echo "ENDED EARLY: $$t"; }; rm -f "$$log"; \
		[ $$rc -eq 0 ] || { status=1; echo "FAILED: $$t (seed $$seed)"; }; \
	done; exit $$status

bench: build
	@for b in $(BUILD_DIR)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done; true

run: build
	@BUILD_DIR="$(BUILD_DIR)" DEVICE="$(DEVICE)" IDP="$(IDP)" scripts/run

clean:
	rm -rf $(BUILD_DIR)
