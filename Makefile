# Shortcuts for developers; the README's two commands are ./run.sh and
# ./test.sh, which need nothing but bash on a fresh Debian machine.

.PHONY: run test bench fuzz clean

run:
	./run.sh $(ARGS)

test:
	./test.sh

bench:
	tools/bootstrap.sh
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCASKWEL_TESTS=OFF
	cmake --build build-bench -j $$(nproc)
	rm -f build-bench/bench-summary.txt
	@# Every binary runs, whatever the one before it did; the summary names
	@# those that did not end with 0, and make fails after printing it.
	@failed=""; \
	for b in build-bench/bench/bench_*; do \
	  echo "== $$b"; \
	  BENCH_SUMMARY=$(CURDIR)/build-bench/bench-summary.txt $$b || failed="$$failed $$(basename $$b) (exit $$?)"; \
	done; \
	echo; echo "==== Summary: every bench's engine/peer ratios and goals (also in build-bench/bench-summary.txt)"; \
	cat build-bench/bench-summary.txt 2> /dev/null || echo "(no ratios or goals)"; \
	if [ -n "$$failed" ]; then echo; echo "==== Benches that did not end with 0:$$failed"; exit 1; fi

# The fuzz targets for a while each: make fuzz ARGS="-t 600 -p 3"
fuzz:
	tools/fuzz.sh $(ARGS)

clean:
	rm -rf build build-test build-bench build-fuzz
