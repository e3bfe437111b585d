# make run      - set up, build and start the program on the demo school
# make test     - set up, build, run every test, then build and check the package
# make package  - build the Debian package (build/tavrin_<version>_<arch>.deb)
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO ?= demo

.PHONY: check-format deps configure build run test package check-package bench clean

deps:
	@scripts/deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@test -f $(DEMO)/maar95/REP3.mdb || $(BUILD)/src/app/tavrin demo $(DEMO)/maar95
	$(BUILD)/src/app/tavrin --school-root $(DEMO)/maar95 --work-dir $(DEMO)/work

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory check-package

package: build
	@rm -f $(BUILD)/tavrin_*.deb
	cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/tavrin_*.deb

# The package's files are validated with Debian's tools, then the package is
# extracted and run (scripts/check-package). lintian runs when installed.
check-package: package
	desktop-file-validate packaging/org.tavrin.Tavrin.desktop
	appstreamcli validate --no-net packaging/org.tavrin.Tavrin.metainfo.xml >/dev/null
	scripts/check-package $(BUILD)/tavrin_*.deb
	@if command -v lintian >/dev/null; then lintian --fail-on error $(BUILD)/tavrin_*.deb; fi

clean:
	rm -rf $(BUILD)

# Fails when a C++ file differs from what clang-format writes.
check-format: deps
	@scripts/check-format
