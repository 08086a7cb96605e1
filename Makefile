# Set-up and everyday commands. Every target installs what is missing first (Debian 12, as root).
BUILD ?= build
JOBS ?= $(shell nproc)
APT_PACKAGES = cmake ninja-build g++ qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
    clang libclang-rt-14-dev xvfb xauth python3 python3-xlib python3-pil fonts-dejavu-core desktop-file-utils \
    libfaketime qt6-wayland qt6-base-private-dev libwayland-dev wayland-protocols pkg-config nlohmann-json3-dev
# The desktops that the window tests bring up: HiDPI X11, a headless Wayland compositor, Qt's GTK
# platform theme, the accessibility bus, a clipboard owner.
APT_PACKAGES += x11-xserver-utils sway grim wtype qt6-gtk-platformtheme at-spi2-core python3-pyatspi dbus-x11 xclip
# Whole desktops for the window tests: a headless GNOME Shell with its interface font and a virtual KWin
# with its title bars and its Xwayland, reached over D-Bus from Python.
APT_PACKAGES += gnome-shell fonts-cantarell python3-dbus kwin-wayland kwin-style-breeze xwayland
# The screen reader Orca with its speech server, and the window manager and key presses it is driven with.
APT_PACKAGES += orca speech-dispatcher openbox xdotool
# The manual page's source format, and the package's build and checks (the package test).
APT_PACKAGES += scdoc build-essential debhelper dpkg-dev lintian appstream man-db
# The Windows program's cross compiler, its icon's maker and its installer's (make windows).
APT_PACKAGES += g++-mingw-w64-x86-64 icoutils nsis
# Wine, which runs the Windows program and its installer for their tests and for make perf.
APT_PACKAGES += wine wine64
# The program in the browser: emscripten (make web), and the headless browsers that its tests drive,
# Chromium over its DevTools protocol and Firefox over WebDriver BiDi, from Python; and WebKitGTK, Safari's
# engine, in its MiniBrowser under WebKitWebDriver, over classic WebDriver.
APT_PACKAGES += emscripten chromium firefox-esr python3-websocket libwebkit2gtk-4.1-0 webkit2gtk-driver

# Each build tree is a preset of CMakePresets.json, in the preset's folder: "default" (build/),
# "sanitized" (build-sanitized/), "windows" (build-windows/), "web" (build-wasm/, writing the page to
# build-web/) and "package" (build-package/, the package's own: debian/rules); the fuzz targets' own
# project has its preset "fuzz" in fuzz/CMakePresets.json (build-fuzz/). make configures, builds and
# tests the trees through the presets only, so that `cmake --preset`, and an IDE, make and test the same
# trees with the same settings: the test presets hold the filters and the sanitizers' options.
#   $(call configure_tree,PRESET,FOLDER): configures the preset's FOLDER unless it is configured
#     already after the last change of the presets, so that a changed preset reaches a tree that exists.
#   $(call build_tree,PRESET) and $(call test_tree,PRESET): the build and test presets of that name.
BUILD = build
SANITIZED_BUILD = build-sanitized
FUZZ_BUILD = build-fuzz
WINDOWS_BUILD = build-windows
WEB_CMAKE_BUILD = build-wasm
configure_tree = test $(2)/preset.stamp -nt CMakePresets.json || { cmake --preset $(1) && touch $(2)/preset.stamp; }
build_tree = cmake --build --preset $(1) -j $(JOBS)
test_tree = ctest --preset $(1) -j $(JOBS)

# The page's static files, index.html the entry, go to the folder that the web tree's KRUHY_WEB_SITE
# names (build-web/); web_site reads it back from the tree's cache. make serve-web serves it here.
web_site = $$(sed -n 's/^KRUHY_WEB_SITE:PATH=//p' $(WEB_CMAKE_BUILD)/CMakeCache.txt)
WEB_PORT ?= 8023

# The Debian package's build (`make deb`), in a folder of its own outside the presets.
DEB_BUILD ?= build-deb
# Seconds per fuzz target for `make fuzz`, and for the short runs within `make test`.
FUZZ_SECONDS ?= 600
FUZZ_TEST_SECONDS ?= 20

.PHONY: all deps configure build run test check unit test-sanitized fuzz clean windows web serve-web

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
	@$(call configure_tree,default,$(BUILD))

build: configure
	$(call build_tree,default)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "kruhy needs a graphical display, and there is none here (DISPLAY is not set)."; \
	    echo "Run it from a desktop session, or under a virtual one: xvfb-run -a $(BUILD)/kruhy"; \
	    exit 1; \
	fi
	$(BUILD)/kruhy

windows: deps
	@$(call configure_tree,windows,$(WINDOWS_BUILD))
	$(call build_tree,windows)

# The web tree is the preset "web" (cmake/emscripten.cmake, the toolchain, also tells Debian's
# emscripten where its node modules are).
web: deps
	@$(call configure_tree,web,$(WEB_CMAKE_BUILD))
	$(call build_tree,web)

# The page's yardsticks from npm, at the versions of tests/web/package-lock.json: axe-core, whose rules
# the page's tests check in each browser, and Lighthouse for make perf. npm ci installs them again only
# when they are missing or the lock differs from the one they were installed from (a copy is kept beside
# them); npm comes from Debian where there is none.
.PHONY: web-checks
web-checks:
	@cmp -s tests/web/package-lock.json tests/web/node_modules/.installed-lock.json || { \
	    command -v npm >/dev/null || { export DEBIAN_FRONTEND=noninteractive; \
	        apt-get update -q && apt-get install -y -q --no-install-recommends npm; }; \
	    echo "cd tests/web && npm ci"; cd tests/web && npm ci --no-audit --no-fund && \
	    cp package-lock.json node_modules/.installed-lock.json; }

# Serves the page on this machine only, until Ctrl+C: the files named after their content for a year,
# index.html and sw.js asked for again at every load (tools/serve_web.py).
serve-web: web
	/usr/bin/python3 tools/serve_web.py $(web_site) $(WEB_PORT)

# The sanitized suite, the short fuzz runs, the Windows build (for the tests under Wine) and the web
# build with the logic's own tests under node (for the browser tests) first, so that the output ends
# with the summary of the normal suite.
test: build web-checks
	@$(MAKE) --no-print-directory test-sanitized
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)
	@$(MAKE) --no-print-directory windows
	@$(MAKE) --no-print-directory web
	$(call test_tree,web)
	$(call test_tree,default)

# The quick check for everyday work: the normal build's suite, short in-process soaks included, without
# the sanitized and fuzz builds and without the tests labelled slow (the two-minute window soak).
check: build
	$(call test_tree,check)

# The contributor's loop: the suites that need no display and no desktop, labelled unit (the logic, the
# shared layer, the window on Qt's offscreen platform), built and run in seconds. It checks no
# packages: `make build` or `make check` installs them once.
unit:
	@$(call configure_tree,default,$(BUILD))
	$(call build_tree,unit)
	$(call test_tree,unit)

# Assertions on and -O1, the usual level for the sanitizers, at which the soak runs several times faster
# than unoptimised (the presets "sanitized"). The test preset sends every process's report to a file in
# $(SANITIZER_REPORTS), since the window tests discard the program's error output; any report fails the
# run. The only leak suppressed is one of the D-Bus library that Qt loads (tests/lsan.supp); leak
# detection stays on for everything else. The window soak runs for 20 s there, not 120, and does not
# bound memory, which the sanitizer holds back.
SANITIZER_REPORTS = $(SANITIZED_BUILD)/sanitizer-reports
test-sanitized: deps
	@$(call configure_tree,sanitized,$(SANITIZED_BUILD))
	$(call build_tree,sanitized)
	@rm -rf $(SANITIZER_REPORTS) && mkdir -p $(SANITIZER_REPORTS)
	@status=0; $(call test_tree,sanitized) || status=$$?; \
	for report in $(SANITIZER_REPORTS)/*; do \
	    [ -f "$$report" ] || continue; echo "== $$report"; cat "$$report"; status=1; \
	done; \
	exit $$status

# Each fuzz target for FUZZ_SECONDS seconds, side by side. A finding fails the run; the input is kept
# in $(FUZZ_BUILD)/<target>/findings, and what the fuzzer has learnt in $(FUZZ_BUILD)/<target>/corpus.
# The fuzz project's presets are in fuzz/, so these commands run there.
fuzz: deps
	@cd fuzz && $(call configure_tree,fuzz,$(abspath $(FUZZ_BUILD)))
	cd fuzz && $(call build_tree,fuzz)
	cd fuzz && FUZZ_SECONDS=$(FUZZ_SECONDS) $(call test_tree,fuzz)

clean:
	[ ! -f $(WEB_CMAKE_BUILD)/CMakeCache.txt ] || rm -rf $(web_site) $(web_site)-without-layout
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) $(WINDOWS_BUILD) build-package $(WEB_CMAKE_BUILD)

.PHONY: install screenshots deb

# CMake's install of the program, its desktop entry and its icons: to the configured prefix
# (/usr/local unless set), or to PREFIX=...; DESTDIR=... stages the tree under that folder.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

# The Debian package, $(DEB_BUILD)/kruhy_<version>_<arch>.deb, built by debhelper from a copy of the
# tree in $(DEB_BUILD)/source, since dpkg-buildpackage writes into its source tree and puts the package
# beside it. The build dependencies of debian/control are installed first where missing.
# DEB_BUILD_OPTIONS passes through (nocheck, parallel=N; JOBS unless it says parallel=). DEB_BUILD
# lies outside the tree or is named build*, so that the copy leaves it out; it leaves out the page's
# checking tools from npm as well, which the package does not use.
deb:
	@dpkg-checkbuilddeps 2>/dev/null || { export DEBIAN_FRONTEND=noninteractive; \
	    apt-get update -q && apt-get build-dep -y -q --no-install-recommends ./; }
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_BUILD)/source
	tar --exclude-vcs --exclude='./build*' --exclude='./tests/web/node_modules' -cf - . | tar -xf - -C $(DEB_BUILD)/source
	cd $(DEB_BUILD)/source && dpkg-buildpackage -us -uc -b \
	    $(if $(findstring parallel=,$(DEB_BUILD_OPTIONS)),,-J$(JOBS))
	@cd $(DEB_BUILD)/source && version=$$(dpkg-parsechangelog -S Version) && \
	    architecture=$$(dpkg-architecture -q DEB_HOST_ARCH) && \
	    echo "The package: $(DEB_BUILD)/kruhy_$${version}_$${architecture}.deb"

# The README's pictures, taken from the real program on a private X server, of kruhy.exe under Wine,
# and of the page in headless Chromium and Firefox.
screenshots: build
	/usr/bin/python3 tools/screenshots.py $(BUILD) docs/screenshots
	@$(MAKE) --no-print-directory windows && KRUHY_WINDOWS_BUILD=$(WINDOWS_BUILD) \
	    /usr/bin/python3 tools/screenshot_windows.py docs/screenshots/windows.png
	@$(MAKE) --no-print-directory web && /usr/bin/python3 tools/screenshots_web.py $(web_site) docs/screenshots

.PHONY: bench perf

# Timings of the drawing calls and the timer handlers' bodies, each also as a ratio to a plain fill of
# the whole raster measured in the same run; the last lines state the targets (docs/PERFORMANCE.md).
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target kruhy_bench
	$(BUILD)/bench/kruhy_bench

# The ball in the real window on a private X server: ticks per second, their intervals, CPU time and
# resident memory over 10 s, at scale 1 and at scale 2, three rounds each; the start-up beside a bare Qt
# window; then kruhy.exe under Wine beside a bare Win32 program, its ball and its start-up; then the
# page in headless Chromium and Firefox and in WebKitGTK beside bare pages, and Lighthouse's scores of the
# page, which it writes into docs/PERFORMANCE.md.
perf: configure web-checks
	cmake --build $(BUILD) -j $(JOBS) --target kruhy
	/usr/bin/python3 tools/perf_window.py $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target bare_window && /usr/bin/python3 tools/perf_startup.py $(BUILD)
	@$(MAKE) --no-print-directory windows && cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target bare_win32 && \
	    KRUHY_WINDOWS_BUILD=$(WINDOWS_BUILD) /usr/bin/python3 tools/perf_wine.py
	@$(MAKE) --no-print-directory web && cmake --build $(WEB_CMAKE_BUILD) -j $(JOBS) --target bare_module && \
	    /usr/bin/python3 tools/perf_web.py $(web_site) --floor $(WEB_CMAKE_BUILD)/bare-module
	/usr/bin/python3 tools/perf_lighthouse.py $(web_site)
