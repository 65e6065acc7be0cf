# The two commands of the README, and a few more. Every target installs what is missing first.
#   make play   build and start the game (a window when there is a display, else a headless demo;
#               JSON=1 shows the demo's console lines)
#   make test   build and run every test
#   make build | make bench | make asan | make install [PREFIX=/usr/local DESTDIR=...]
#   make asan-short                the store's tests only, under the sanitizers (CI runs it)
#   make fuzz [FUZZ_SECONDS=120]   each libFuzzer target for that long (clang)
#   make kills | make soak [SEED=n] the game killed 50 times in menu use; 30 minutes of random play

BUILD   ?= build/release
ASAN    ?= build/asan
FUZZ    ?= build/fuzz
FUZZ_SECONDS ?= 120
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
GAME    := $(BUILD)/ravo-drive

.PHONY: deps build test play bench asan asan-short fuzz kills soak install clean

deps:
	@tools/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVO_WERROR=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Without a display the tests run under Xvfb, so the window and renderer tests run too; that is
# decided as each recipe runs (after install-deps), by tools/with-display. tools/run-ctest fails
# the run on a skipped test when CI is set.
WITH_DISPLAY := tools/with-display
CTEST        := tools/run-ctest

test: build
	$(WITH_DISPLAY) $(CTEST) --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Without a display the demo runs on a throw-away data folder, so the player's stored choices are
# left alone, and prints a short account; JSON=1 prints the console's JSON lines instead.
play: build
	@tools/play $(GAME)

# The tables print as they run; the results are also kept in build/bench/ (JSON, and the frame
# rates as text).
bench: build
	@mkdir -p build/bench
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && \
	  { $(WITH_DISPLAY) "$$b" --benchmark_out=build/bench/$$(basename "$$b").json --benchmark_out_format=json || exit 1; }; done
	@echo "== desktop frames per second (Xvfb, software renderer)" > build/bench/desktop_fps.txt
	@bench/desktop_fps.sh VehicleYard 5 >> build/bench/desktop_fps.txt
	@bench/desktop_fps.sh GamePlay 5 "city street" >> build/bench/desktop_fps.txt
	@bench/desktop_fps.sh GamePlay 5 "country road" "place /Hatchback 598.8 1.2 150 155.2" >> build/bench/desktop_fps.txt
	@bench/desktop_fps.sh GamePlay 5 "Lima station" "place /Hatchback -300 1 -795 250" >> build/bench/desktop_fps.txt
	@bench/particles_desktop.sh 5 >> build/bench/desktop_fps.txt
	@echo "== the rear-view mirror in the driver's seat (Xvfb)" >> build/bench/desktop_fps.txt
	@bench/desktop_mirror.sh 3 8 >> build/bench/desktop_fps.txt
	@cat build/bench/desktop_fps.txt

# Tests on a real GL context or the window system (names with "desktop", "ogre_" or
# "play_window") run without the leak check: the GL driver and the window system's libraries
# (D-Bus among them, even when the window fails to open) keep allocations the check cannot name. Memory errors and undefined behaviour are checked everywhere.
SANITIZERS := UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks
GL_TESTS := desktop|ogre_|play_window
asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVO_SANITIZE=ON -DRAVO_BUILD_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)
	$(SANITIZERS)=1 $(CTEST) --test-dir $(ASAN) --output-on-failure -j $(JOBS) -E '$(GL_TESTS)'
	$(SANITIZERS)=0 $(WITH_DISPLAY) $(CTEST) --test-dir $(ASAN) --output-on-failure -j $(JOBS) -R '$(GL_TESTS)'

# The whole sanitizer build is a second full build, too long beside `make test` in CI; the store
# (the one part whose faults lose the player's data) builds on its own in a minute.
asan-short: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVO_SANITIZE=ON -DRAVO_BUILD_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS) --target prefs_tests
	$(SANITIZERS)=1 $(CTEST) --test-dir $(ASAN) --output-on-failure -j $(JOBS) -L prefs

# clang and its fuzzer runtime are installed only here; findings land in $(FUZZ)/crashes/.
fuzz: deps
	@tools/install-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVO_FUZZ=ON -DRAVO_BUILD_TESTS=OFF -DRAVO_BUILD_BENCH=OFF
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_scene fuzz_animation fuzz_console fuzz_picture fuzz_store fuzz_picture_seeds
	fuzz/run.sh $(FUZZ) $(FUZZ_SECONDS)

kills: build
	$(BUILD)/tests/robust/kill_runs $(BUILD)/ravo-drive $(BUILD)/tests/app/make_test_pictures $(BUILD)/kills 50

soak: build
	$(BUILD)/tests/app/make_test_pictures $(BUILD)/soak/pictures
	$(BUILD)/tests/soak/soak $(BUILD)/soak/data $(BUILD)/soak/pictures --game-seconds 1800 $(if $(SEED),--seed $(SEED))

# DESTDIR is honoured by cmake --install from the environment.
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build
