# The two entry points of the README. Everything else goes through CMake presets.
JOBS ?= $(shell nproc)

.PHONY: run test deps build-release build-test clean

run: deps build-release
	./build/release/src/app/ski

test: deps build-test
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

deps:
	./tools/install-deps.sh

# Only what the game needs: the game and its art (the benchmarks and samples build with `make test`).
build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target ski ski_assets

build-test:
	cmake --preset test
	cmake --build --preset test -j $(JOBS)

clean:
	rm -rf build
