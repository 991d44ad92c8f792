# make test: install what is missing, configure, build everything and run every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# make run: the device played (phone or tablet) and whether users are validated by the identity provider (IDP=1).
DEVICE ?= tablet
IDP ?= 0

.PHONY: all bootstrap configure build test bench run clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD_DIR)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done; true

run: build
	@BUILD_DIR="$(BUILD_DIR)" DEVICE="$(DEVICE)" IDP="$(IDP)" scripts/run

clean:
	rm -rf $(BUILD_DIR)
