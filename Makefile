# The two commands: `make run` starts the game, `make test` builds and runs
# every test. Each installs what is missing first (scripts/setup.sh).

BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build setup bench clean

run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "Glintvale needs a graphical display to open its window, and none is set (DISPLAY is empty)."; \
	    echo "Run it from a desktop session, or under a virtual display: xvfb-run -s '-screen 0 1920x1080x24' make run"; \
	    exit 1; \
	fi
	@$(MAKE) --no-print-directory build
	@if [ ! -x $(BUILD)/glintvale ]; then \
	    echo "This version has no game window yet: the application shell is still to come. 'make test' runs what exists."; \
	    exit 1; \
	fi
	./$(BUILD)/glintvale

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $$(find $(BUILD)/bench -type f -name 'bench_*' -perm -u+x | sort); do \
	    echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; \
	done

build: setup
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

setup:
	@sh scripts/setup.sh

clean:
	rm -rf $(BUILD)
