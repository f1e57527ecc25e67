# Front door: every target installs what is missing first; plain make lists them.
.DEFAULT_GOAL := help
BUILD       ?= build
BUILD_ASAN  ?= build-asan
BUILD_TSAN  ?= build-tsan
JOBS        ?= $(shell nproc)
# ctest runs the tests that compute one a core (JOBS at once), and beside them
# the tests that start the program on a virtual display and mostly wait on
# it, DISPLAYS at once (tests/CMakeLists.txt gives each test its kind).
DISPLAYS    ?= $(shell echo $$(( $(JOBS) + 2 )))
# $(call CONFIGURE,<tree>[,<options>]) configures a tree, unless it was configured
# with the same command already: a build re-runs CMake itself when a CMake file
# changed, so a second make run starts the program at once.
CONFIGURE    = line='cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2)'; \
	if [ ! -f $(1)/build.ninja ] || [ "$$(cat $(1)/configured-with 2>/dev/null)" != "$$line" ]; then \
		$$line >/dev/null && echo "$$line" >$(1)/configured-with; fi
# A tree's tests keep their home (the application-data folder), runtime folder
# (both hold the program's one-copy lock, which the self-test takes) and
# temporary files inside the tree: test runs of several clones at once on one
# machine never meet there. $(call TESTS_IN,<tree>) makes them.
TESTS_IN     = mkdir -p $(1)/test-home $(1)/test-tmp && mkdir -p -m 700 $(1)/test-runtime && \
	HOME=$(abspath $(1))/test-home TMPDIR=$(abspath $(1))/test-tmp XDG_RUNTIME_DIR=$(abspath $(1))/test-runtime
# $(call CTEST,<tree>): ctest on a tree, with the cores and displays it may
# take, which $(call RESOURCES,<tree>) writes in the tree's ctest-resources.json.
RESOURCES    = printf '{"version":{"major":1,"minor":0},"local":[{"cores":[{"id":"0","slots":%s}],"displays":[{"id":"0","slots":%s}]}]}\n' \
	$(JOBS) $(DISPLAYS) >$(1)/ctest-resources.json
CTEST        = ctest --output-on-failure -j $$(( $(JOBS) + $(DISPLAYS) )) \
	--resource-spec-file $(abspath $(1))/ctest-resources.json --test-dir $(1)
# The thread stress tests, whose threads' interplay is what they test, one a core.
CTEST_THREADS = ctest --output-on-failure -j $(JOBS) --test-dir
PROGRAM      = $(BUILD)/src/app/lyrane8

.PHONY: help deps build test run soak open-soak page-soak page-soak-bound key-presses drum-onsets bench test-sanitize \
	test-tsan docs-picture format clean

deps: ## installs what building and testing need (only what is missing)
	@./scripts/install-deps.sh

build: deps ## builds everything in build/: the program, tests, tools, benchmarks
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target all benchmarks

# The benchmarks are measured, not tested: make test leaves them to make bench.
test: deps ## builds the program, tests and tools and runs every test with ctest
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS)
	@$(call RESOURCES,$(BUILD)) && $(call TESTS_IN,$(BUILD)) $(call CTEST,$(BUILD))

# Builds only the program (not the tests) and starts it; ARGS are passed on,
# e.g. make run ARGS="--storage /tmp/s.json --null-audio".
run: deps ## builds only the program and starts it; ARGS="..." passes options on
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8
	@exec $(PROGRAM) $(ARGS)

# Ten minutes of the audio side with the sequencer playing all four slots and
# the drums on the null output device, on every CPU the machine gives it (not
# in CI), beside the callback control (tools/soak/callback_control.cpp), a
# callback of flat arithmetic at the soak's mean load; fails when the soak
# overran more often than the control. SOAK_SECONDS shortens it, SOAK_BLOCK
# sets the device's block in frames (128 is what musicians play live with),
# SOAK_DEVICE=ordinary starts the null output's thread as an ordinary thread,
# as a sound card's may start (alsa-null: JUCE's ALSA type on an ALSA null
# PCM, which does not keep real-time pace), and SOAK_CPUS pins it to a CPU
# list, e.g. SOAK_CPUS=2-5.
SOAK_SECONDS ?= 600
SOAK_BLOCK   ?= 480
SOAK_DEVICE  ?= null
SOAK_CPUS    ?=
soak: deps ## ten minutes of all slots and the drums beside a control (not in CI)
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8_soak lyrane8_callback_control
	@$(if $(SOAK_CPUS),taskset -c $(SOAK_CPUS)) $(BUILD)/tools/lyrane8_soak --block $(SOAK_BLOCK) \
		--device $(SOAK_DEVICE) $(SOAK_SECONDS)

# The audio side, sequencer stopped, through 20 project opens and 20 MIDI
# imports of large projects (tools/soak/open_soak.cpp): the callback's longest
# time and overruns per action beside the callback control's over the same
# moments. Measured, never failed. OPEN_SOAK_BLOCK sets the block in frames.
OPEN_SOAK_BLOCK ?= 480
open-soak: deps ## the callback through 20 project opens and 20 MIDI imports (not in CI)
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8_open_soak lyrane8_callback_control
	@$(BUILD)/tools/lyrane8_open_soak --block $(OPEN_SOAK_BLOCK)

# The same with the whole program and its page under Xvfb while a script
# presses TWIST IT, UNDO, EVOLVE and switches sounds (tools/soak/page_soak.py
# says how); PAGE_SOAK_ARGS passes options, e.g. "--idle --null-audio-block 128"
# or "--device ordinary".
PAGE_SOAK_ARGS ?=
page-soak: deps ## the whole program under Xvfb for ten minutes, a script pressing (not in CI)
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8
	@tools/soak/page_soak.py --program $(PROGRAM) $(PAGE_SOAK_ARGS)

# The page's lock hold and the clock's lock wait with patterns full to the
# bound: 30 s hands off on the page soak's own session, then 30 s on slot 1's
# sixteen ORIGINAL patterns of 1,024 notes with CAPTURED P1 in view, each held
# to 3 ms in every second (not in CI).
page-soak-bound: deps ## the page's lock hold with patterns full to the bound (not in CI)
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8 lyrane8_full_session
	@tools/soak/page_soak.py --program $(PROGRAM) --idle --minutes 0.5 --limit-ms 3 $(PAGE_SOAK_ARGS); a=$$?; \
	tools/soak/page_soak.py --program $(PROGRAM) --session full --full-session-tool $(BUILD)/tools/lyrane8_full_session \
		--idle --minutes 0.5 --limit-ms 3 $(PAGE_SOAK_ARGS); b=$$?; exit $$(( a || b ))

# Computer key presses on the whole program under Xvfb, each followed from the
# key to the sound (tools/key_presses/key_presses.py says how): 500 presses of
# 10 to 200 ms, fails when one is not heard. KEY_PRESSES_ARGS passes options,
# e.g. "--presses 200 --sender xtest" for the stage times from the key's arrival.
KEY_PRESSES_ARGS ?=
key-presses: deps ## 500 computer key presses followed to the sound (not in CI)
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8
	@tools/key_presses/key_presses.py --program $(PROGRAM) $(KEY_PRESSES_ARGS)

# A slot note and a kick on one step, played by the whole program under Xvfb
# and read from its output WAV (tools/drum_onsets/drum_onsets.py says how);
# fails when they are heard more than 1 ms apart. DRUM_ONSETS_ARGS passes
# options, e.g. "--rate 96000 --block 128".
DRUM_ONSETS_ARGS ?=
drum-onsets: deps ## a slot note and a kick of one step heard within 1 ms (not in CI)
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8 lyrane8_onset_session
	@tools/drum_onsets/drum_onsets.py --program $(PROGRAM) --session-tool $(BUILD)/tools/lyrane8_onset_session \
		$(DRUM_ONSETS_ARGS)

bench: deps ## builds and runs the benchmarks
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/*_bench; do if [ -x "$$b" ]; then "$$b" || exit 1; fi; done

# Any report ends a sanitizer run: a leak in our own frames too (tests/sanitizers holds
# the suppressions, each with its reason).
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp
ASAN_UBSAN = -DLR8_SANITIZE=address,undefined,float-cast-overflow -DLR8_BUILD_BENCH=OFF

# Every layer's tests and the program's own self-test (on Xvfb) under
# AddressSanitizer and UndefinedBehaviorSanitizer (with the float-to-integer
# overflow check, which catches a NaN turned into an index). The window tests
# run in make test only (tests/CMakeLists.txt says why).
test-sanitize: deps ## every layer's tests and the self-test under ASan and UBSan
	@$(call CONFIGURE,$(BUILD_ASAN),$(ASAN_UBSAN))
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@$(call RESOURCES,$(BUILD_ASAN)) && $(call TESTS_IN,$(BUILD_ASAN)) $(SANITIZE_ENV) $(call CTEST,$(BUILD_ASAN))

# The thread stress tests (tests/CMakeLists.txt lists their files) under ThreadSanitizer;
# only their two programs are built: the headless layers' and the writers' of
# the JUCE layers (which builds JUCE and the gui and app layers instrumented too).
TSAN_TESTS = RenderPool|ModelLock|CallbackPriority|RealtimeGrant|PriorityNotice|AudioEngine|EngineBridge|SlotEventRing|PeriodicWaveCache|LateCurvesAreBuiltOnce|EnginesBuiltOnSeveralThreads|RuntimeHost|HandOverThread|FileActionWriter|WriteTurn|QuitBound|RecipeTables|BuiltinLibrary|LiveSequencerKeepsPlayingDuringTheExport|GenerateBesideTheClock|EvolveBesideTheClock|RecoveryWriterThreads|BegunWritesThreads|QuitLooksThreads|TimingLogThreads|WavTapeThreads

TSAN_ENV = TSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/tsan.supp

test-tsan: deps ## the multi-threaded tests under ThreadSanitizer
	@$(call CONFIGURE,$(BUILD_TSAN),-DLR8_SANITIZE=thread -DLR8_HEADLESS_ONLY=OFF -DLR8_BUILD_BENCH=OFF)
	@cmake --build $(BUILD_TSAN) -j $(JOBS) --target thread_tests writer_thread_tests
	@$(call TESTS_IN,$(BUILD_TSAN)) $(TSAN_ENV) $(CTEST_THREADS) $(BUILD_TSAN) -R '$(TSAN_TESTS)'

# The README's picture of the whole page (docs/page.png): the self-test's own
# snapshot of the page, taken from a run that passed, on a virtual display of
# its own (about a minute; not in CI). The picture is left as it was when the
# run fails.
docs-picture: deps ## makes docs/page.png again: the whole page, as the self-test draws it
	@$(call CONFIGURE,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8
	@out=$$(mktemp -d) && trap 'rm -rf "$$out"' EXIT && \
	$(call TESTS_IN,$(BUILD)) tests/selftest/run_program_selftest.sh $(PROGRAM) "$$out/selftest" >"$$out/run.txt" 2>&1 || \
		{ cat "$$out/run.txt"; echo "docs-picture: the self-test did not pass; docs/page.png is left as it was" >&2; exit 1; }; \
	cp "$$out/selftest/lyrane_page.png" docs/page.png && echo "docs-picture: wrote docs/page.png"

# Every tracked source in the committed .clang-format style.
format: ## formats the sources with the committed .clang-format
	@git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' | xargs clang-format -i

clean: ## removes the build trees
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN)

# The targets, one line each: the text after "##" on each target's line.
help: ## lists the make targets, one line each
	@awk -F':.*## ' '/^[a-z][a-z-]*:.*## /{printf "  make %-16s %s\n", $$1, $$2}' $(firstword $(MAKEFILE_LIST))
	@echo "  JOBS=<n> sets the build's jobs (default: every core); docs/development.md says more."
