# Front door: every target installs what is missing first.
BUILD       ?= build
BUILD_ASAN  ?= build-asan
BUILD_TSAN  ?= build-tsan
JOBS        ?= $(shell nproc)
CONFIGURE    = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
CTEST        = ctest --output-on-failure -j $(JOBS) --test-dir
PROGRAM      = $(BUILD)/src/app/lyrane8

.PHONY: deps build test run soak bench test-sanitize test-tsan format clean

deps:
	@./scripts/install-deps.sh

build: deps
	@$(CONFIGURE) -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@$(CTEST) $(BUILD)

# Builds only the program (not the tests) and starts it; ARGS are passed on,
# e.g. make run ARGS="--storage /tmp/s.json --null-audio".
run: deps
	@$(CONFIGURE) -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8
	@exec $(PROGRAM) $(ARGS)

# Ten minutes of the audio side with the sequencer playing all four slots and
# the drums on the null output device, on every CPU the machine gives it (not
# in CI); fails on any overrun. SOAK_SECONDS shortens it, SOAK_BLOCK sets the
# device's block in frames (128 is what musicians play live with) and
# SOAK_CPUS pins it to a CPU list, e.g. SOAK_CPUS=2-5.
SOAK_SECONDS ?= 600
SOAK_BLOCK   ?= 480
SOAK_CPUS    ?=
soak: deps
	@$(CONFIGURE) -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target lyrane8_soak
	@$(if $(SOAK_CPUS),taskset -c $(SOAK_CPUS)) $(BUILD)/tools/lyrane8_soak --block $(SOAK_BLOCK) $(SOAK_SECONDS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do if [ -x "$$b" ]; then "$$b" || exit 1; fi; done

# Sanitizer builds keep line tables only: reports still name file and line, and the
# builds take far less time and disk than with full debug information.
SANITIZE_FLAGS = -DLR8_HEADLESS_ONLY=ON -DLR8_BUILD_BENCH=OFF \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

# Headless layers under AddressSanitizer and UndefinedBehaviorSanitizer (with the
# float-to-integer overflow check, which catches a NaN turned into an index).
test-sanitize: deps
	@$(CONFIGURE) -B $(BUILD_ASAN) -DLR8_SANITIZE=address,undefined,float-cast-overflow $(SANITIZE_FLAGS) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@$(CTEST) $(BUILD_ASAN)

# The thread stress tests of the render pool, engine bridge, event rings and runtime host, and the
# tables and built-in libraries made on first use from several threads, and the MIDI export beside
# the live sequencer, under ThreadSanitizer;
# only their programs are built.
TSAN_TARGETS = mix_render_pool_test mix_engine_bridge_test mix_audio_engine_test synths_slot_event_ring_test \
	wa_periodic_wave_test synths_brown_curves_test synths_millie_params_test session_runtime_host_test \
	chaos_recipe_tables_test session_builtin_library_test session_midi_export_test
TSAN_TESTS = RenderPool|AudioEngine|EngineBridge|SlotEventRing|PeriodicWaveCache|LateCurvesAreBuiltOnce|EnginesBuiltOnSeveralThreads|RuntimeHost|RecipeTables|BuiltinLibrary|LiveSequencerKeepsPlayingDuringTheExport

test-tsan: deps
	@$(CONFIGURE) -B $(BUILD_TSAN) -DLR8_SANITIZE=thread $(SANITIZE_FLAGS) >/dev/null
	@cmake --build $(BUILD_TSAN) -j $(JOBS) --target $(TSAN_TARGETS)
	@$(CTEST) $(BUILD_TSAN) -R '$(TSAN_TESTS)'

# Every tracked source in the committed .clang-format style.
format:
	@git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN)
