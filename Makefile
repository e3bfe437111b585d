# make run      - set up, build and start the program on the demo school
# make test     - set up, build, run every test, then build and check the package
# make package  - build the Debian package (build/tavrin_<version>_<arch>.deb)
# make bench    - build the benchmarks and run each once on a generated school
# make sanitize - build the window-free libraries and their tests with
#                 AddressSanitizer and UndefinedBehaviorSanitizer, run those tests
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO ?= demo
# The benchmarks are built on request (make bench, or make build BENCH=ON):
# the tests and the program do not need them.
BENCH ?= OFF

.PHONY: check-format deps configure build run test package check-package bench clean sanitize

deps:
	@scripts/deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_BENCH=$(BENCH) >/dev/null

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

bench:
	@$(MAKE) --no-print-directory build BENCH=ON
	scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize

# Only the tests labelled "core" (no windows) and what they link are built,
# without precompiled headers: this tree also shows that the code builds
# without them.
sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTAVRIN_SANITIZE=ON -DTAVRIN_BENCH=OFF -DTAVRIN_PCH=OFF >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS) --target tavrin_core_tests
	cd $(BUILD)-sanitize && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -L core --output-on-failure -j $(JOBS)

# Fails when a C++ file differs from what clang-format writes.
check-format: deps
	@scripts/check-format
