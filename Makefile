# The two commands: `make run` starts the game, `make test` builds and runs
# every test. Each installs what is missing first (scripts/setup.sh).
# `make test SANITIZE=1` runs the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of its own.

SANITIZE ?=
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CONFIGURE_FLAGS = -DGLINTVALE_SANITIZE=ON
endif
BUILD ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

# The command that set-up names when it asks to be run again (`make run`
# passes its own to the make that builds the game).
AGAIN ?= make $(or $(MAKECMDGOALS),run)$(if $(CONFIGURE_FLAGS), SANITIZE=1)

.PHONY: run test build game configure setup bench clean

# Without a display, names the packages that bring xvfb-run, with the command
# that installs them as root: set-up's own (scripts/setup.sh).
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "Glintvale needs a graphical display to open its window, and none is set (DISPLAY is empty)."; \
	    echo "Run it from a desktop session, or under a virtual display: xvfb-run -s '-screen 0 1920x1080x24' make run"; \
	    if ! command -v xvfb-run >/dev/null 2>&1; then \
	        install=$$(GLINTVALE_SETUP_FUNCTIONS_ONLY=1 && . ./scripts/setup.sh && apt_install_command xvfb xauth); \
	        echo "xvfb-run comes with the Debian packages xvfb and xauth, which 'make test' installs."; \
	        echo "To install them alone, run this step as root (for example after 'su -'):"; \
	        printf '\n  1. install Debian packages: xvfb xauth:\n     %s\n\n' "$$install"; \
	        echo "then run the xvfb-run command above."; \
	    fi; \
	    exit 1; \
	fi
	@$(MAKE) game AGAIN="$(AGAIN)"
	./$(BUILD)/glintvale

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks that open windows (a bench_<name>.x11 file beside them) run in
# an Xvfb server of their own; GPU programs get the tests' Mesa shader cache
# and runtime folders.
bench: build
	@export MESA_SHADER_CACHE_DIR=$(CURDIR)/$(BUILD)/gpu-tmp/mesa-cache \
	        XDG_RUNTIME_DIR=$(CURDIR)/$(BUILD)/gpu-tmp/runtime; \
	mkdir -p $$MESA_SHADER_CACHE_DIR $$XDG_RUNTIME_DIR; \
	for b in $$(find $(BUILD)/bench -type f -name 'bench_*' -perm -u+x | sort); do \
	    echo "== $$b"; \
	    display=""; \
	    if [ -f $$b.x11 ]; then display="scripts/with-xvfb.sh -s 1920x1080x24"; fi; \
	    $$display $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; \
	done

# `make run` builds the game alone; `make build` and `make test` build every
# target: the game, the tests and the benchmarks.
game: configure
	cmake --build $(BUILD) -j $(JOBS) --target glintvale

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: setup
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	    echo "configuring $(BUILD)"; \
	    cmake --log-level=NOTICE -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS); \
	fi

setup:
	@GLINTVALE_SETUP_LOG=$(BUILD)/setup.log sh scripts/setup.sh "$(AGAIN)"

clean:
	rm -rf $(BUILD)
