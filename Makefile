# Set-up and everyday commands. Every target installs what is missing first (Debian 12, as root).
BUILD ?= build
JOBS ?= $(shell nproc)
APT_PACKAGES = cmake ninja-build g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
    clang libclang-rt-14-dev xvfb xauth python3 python3-xlib fonts-dejavu-core desktop-file-utils

.PHONY: all deps configure build run test clean

all: build

# Installs only what is missing, so a second run costs nothing.
deps:
	@missing=$$(for p in $(APT_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null \
	    | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get update -q && apt-get install -y -q --no-install-recommends $$missing; \
	fi

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "kruhy needs a graphical display, and there is none here (DISPLAY is not set)."; \
	    echo "Run it from a desktop session, or under a virtual one: xvfb-run -a $(BUILD)/kruhy"; \
	    exit 1; \
	fi
	$(BUILD)/kruhy

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
