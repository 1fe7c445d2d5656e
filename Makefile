# Thin wrapper: every target installs what is missing, configures and builds.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The tests pin their own locale; they run again under this one, which
# install-deps generates, to show that nothing of the machine's leaks through.
SECOND_LOCALE ?= ru_RU.UTF-8
SECOND_LANGUAGE = $(firstword $(subst _, ,$(SECOND_LOCALE)))

.PHONY: deps configure build run test bench sanitize fuzz clean

deps:
	@SECOND_LOCALE=$(SECOND_LOCALE) scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/glyvora

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@echo "== the tests again, under $(SECOND_LOCALE)"
	QT_QPA_PLATFORM=offscreen LANG=$(SECOND_LOCALE) LC_ALL=$(SECOND_LOCALE) LANGUAGE=$(SECOND_LANGUAGE) FC_LANG=$(SECOND_LANGUAGE) \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DGLYVORA_SANITIZE=ON -DGLYVORA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Coverage-guided fuzzing of the preferences reader; any finding fails the run.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DGLYVORA_FUZZ=ON -DGLYVORA_BUILD_TESTS=OFF -DGLYVORA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target prefs_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus/prefs $(FUZZ_BUILD)/findings
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(FUZZ_BUILD)/bin/prefs_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/findings/ $(FUZZ_BUILD)/corpus/prefs tests/fuzz/corpus/prefs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
