# make run   - set up, build and start the program on the demo school
# make test  - set up, build and run every test
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO ?= demo

.PHONY: deps configure build run test bench clean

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

clean:
	rm -rf $(BUILD)
