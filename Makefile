# The two set-up commands of the README:
#   make run   installs what is missing, builds the game and starts it
#   make test  installs what is missing, builds with sanitizers and runs every test
# `make bench` builds an optimised tree and runs the benchmarks.

JOBS ?= $(shell nproc)

.PHONY: run test bench deps clean

deps:
	@tools/bootstrap.sh

build/build.ninja: | deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASKWEL_TESTS=OFF -DCASKWEL_BENCH=OFF

run: deps build/build.ninja
	cmake --build build -j $(JOBS) --target tessaline
	cd build && ./tessaline $(ARGS)

build-test/build.ninja: | deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCASKWEL_SANITIZE=ON -DCASKWEL_BENCH=OFF

test: deps build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

build-bench/build.ninja: | deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCASKWEL_TESTS=OFF

bench: deps build-bench/build.ninja
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-test build-bench
