# The two commands of the README: `make run` and `make test`. Each sets up what is missing first.
BUILD     ?= build
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all setup setup-build setup-run build run test bench format clean package \
        test-native test-asan test-fuzz test-page test-browser test-app test-install

all: build

setup:
	@scripts/deps.sh test
	@scripts/npm-setup.sh

setup-build:
	@scripts/deps.sh build
	@scripts/npm-setup.sh

setup-run:
	@scripts/deps.sh run

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: setup-build $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: setup-run build
	scripts/with-display.sh $(BUILD)/inkveil

test: setup
	@scripts/test-all.sh

# build/inkveil_<version>_<arch>.deb
package: build
	cmake --build $(BUILD) --target package

test-native test-asan test-fuzz test-page test-browser test-app test-install: setup
	@scripts/test-all.sh $(@:test-%=%)

bench: setup build
	INKVEIL_XVFB_SIZE=$${INKVEIL_XVFB_SIZE:-1920x1080x24} scripts/with-display.sh scripts/with-node.sh bench/run.sh $(BUILD)/inkveil

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
	cd ui && npx prettier --write .

clean:
	rm -rf build build-asan build-fuzz ui/dist
