# The two commands of the README: `make run` and `make test`.
# Both install what is missing from Debian's packages first.

# Debian packages the build and the code need. Add a package here in the same
# commit that first uses it.
PACKAGES := g++ binutils make cmake ninja-build pkg-config \
            libgtest-dev libgmock-dev libbenchmark-dev \
            libpng-dev libjpeg62-turbo-dev libjpeg-turbo-progs libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core \
            libboost-context-dev libssl-dev openssl libsqlite3-dev sqlite3 \
            ccache socat python3-serial python3 postgresql curl perl-base liblhasa-dev imagemagick libreoffice-writer-nogui unrtf \
            libxerces-c-dev libxml2-utils libgif-dev libtiff-dev python3-zeep libsoap-lite-perl emf2svg python3-pil libwmf-bin fonts-urw-base35 netpbm giflib-tools \
            python3-dbfread python3-dbf gnumeric libreoffice-calc-nogui libc-bin unixodbc unixodbc-dev libsqliteodbc diffutils \
            libcairo2-dev poppler-utils ghostscript chromium \
            libhunspell-dev hunspell-en-us hunspell-fr hunspell python3-olefile antiword catdoc zlib1g-dev python3-docx

# ccache keys on paths relative to the tree, so clones share one cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# The test programs' precompiled header is cached too.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Many suites wait on timers, child programs and the network: two more test
# programs at once than cores keep the cores busy through those waits.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 2 )))
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Only the web benchmark needs these; nginx is run on a loopback port by the
# benchmark itself, never as a service.
WEB_BENCH_PACKAGES := apache2-utils nginx-light curl

# Only `make fuzz` needs clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev

.PHONY: all deps debug release test test-full run bench bench-server bench-web bench-web-flood fuzz clean

all: debug

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

build/debug/build.ninja: CMakeLists.txt | deps
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON

build/release/build.ninja: CMakeLists.txt | deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF

debug: deps build/debug/build.ninja
	cmake --build build/debug -j $(JOBS)

release: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

test: debug
	cd build/debug && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:handle_sigill=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(TEST_JOBS)

# The large cases at their full sizes (minutes under the sanitizers), each
# program in a world of its own as under CTest; the power cuts 1000 per
# write path unless QZ_POWER_CUTS says otherwise.
test-full: debug
	QZ_TEST_FULL=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:handle_sigill=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 sh -c '\
	  cmake/test_world.sh $(CURDIR)/build/debug/tests/engine/engine_tests \
	    --gtest_filter="*ManyRecords*:*BruteForce*:*ByScanAgree*:*TwoLevelsEqual*:*PowerCut*" && \
	  cmake/test_world.sh $(CURDIR)/build/debug/tests/shell/shell_tests --gtest_filter="*ManyProcessesYielding*"'

run: release
	./build/release/shell/QZServer

# The engine against SQLite; `make bench BENCH_ARGS=--full` for the 1M sizes.
# Then the language's interpreter against python3 (LANG_BENCH_ARGS=--quick
# for a tenth of the sizes), then bulk transfers through the TCP/IP component
# against SQLite (qznetbench), then damaged pictures each drawn within 100 ms
# (bench_platform_pictures).
bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF -DQZ_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	./build/bench/bench/engine/qzbench $(BENCH_ARGS) > build/bench/qzbench.tsv
	cat build/bench/qzbench.tsv
	./build/bench/bench/impexp/impexpbench $(filter --full,$(BENCH_ARGS)) > build/bench/impexpbench.tsv
	cat build/bench/impexpbench.tsv
	./build/bench/bench/language/qzlangbench $(LANG_BENCH_ARGS) > build/bench/qzlangbench.tsv
	cat build/bench/qzlangbench.tsv
	./build/bench/bench/network/qznetbench $(filter --records=%,$(BENCH_ARGS)) > build/bench/qznetbench.tsv
	cat build/bench/qznetbench.tsv
	./build/bench/bench/platform/bench_platform_pictures --target=pictures -seed=1 -runs=20000 \
	  tests/platform/qd/fuzz/corpus/pictures

# The server under 1, 50 and 500 clients against PostgreSQL's pgbench.
bench-server: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF -DQZ_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target qzserverbench
	./build/bench/bench/server/qzserverbench --server=build/bench/shell/QZServer $(BENCH_ARGS)

# The web server beside nginx-light on the same 10 KB page.
bench-web:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_BENCH_PACKAGES)"
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF -DQZ_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target web_site_server
	bench/web/web_bench.sh build/bench $(BENCH_ARGS)

# A crowd of first visits to a session database, then a sessionless page.
bench-web-flood:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_BENCH_PACKAGES)"
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF -DQZ_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target QZServer qzdb
	bench/web/session_flood.sh build/bench $(BENCH_ARGS)

# libFuzzer runs (clang) of the engine's file readers, the import readers,
# the framework's readers of stored and plug-in bytes, the forms' readers
# of stored bytes and their run time over loaded forms (variables and lists
# at load, subform lists, object events and drags), the shell's conversion
# of resources by type and the
# toolkit windows' item lists, the chart document reader, and the web's readers of what browsers send
# (posted forms, session URLs, Basic authorization) and its pages of stored
# forms, FUZZ_SECONDS each; new inputs go to
# build/fuzz/corpus, the committed corpus (tests/fuzz/corpus,
# tests/impexp/fuzz/corpus, tests/framework/fuzz/corpus, tests/forms/fuzz/corpus,
# tests/shell/fuzz/corpus, tests/toolkit/fuzz/corpus, tests/web/fuzz/corpus,
# tests/chart/fuzz/corpus)
# seeds them.
# `make test` runs each target briefly with a fixed seed.
FUZZ_SECONDS ?= 300
FUZZ_TARGETS := journal_scan page_checks data_file_open structure_open
IMPORT_FUZZ_TARGETS := import_dif import_sylk import_dbf import_qzie import_probed import_settings
FRAMEWORK_FUZZ_TARGETS := print_record command_table drop_site menus dock_documents control_resources \
  text_resources rich_runs text_edit_ops value_controls toolbars item_stream entry_masks dialog_resources \
  menu_resources
FORMS_FUZZ_TARGETS := choice_list entry_filter dialog_open form_variables subform_lists object_events \
  choice_arrays picture_refs entry_paste tab_layout mandatory_check
SHELL_FUZZ_TARGETS := resource_swap
TOOLKIT_FUZZ_TARGETS := window_items
WEB_FUZZ_TARGETS := posted_form session_urls basic_auth form_pages
CHART_FUZZ_TARGETS := chart_document
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE=ON -DQZ_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS) $(IMPORT_FUZZ_TARGETS) $(FRAMEWORK_FUZZ_TARGETS) $(FORMS_FUZZ_TARGETS) \
	  $(SHELL_FUZZ_TARGETS) $(TOOLKIT_FUZZ_TARGETS) $(WEB_FUZZ_TARGETS) $(CHART_FUZZ_TARGETS))
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  ./build/fuzz/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done
	for t in $(IMPORT_FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  ./build/fuzz/tests/impexp/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/impexp/fuzz/corpus/$$t || exit 1; \
	done
	for t in $(FRAMEWORK_FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/framework/fuzz/lsan.supp \
	  ./build/fuzz/tests/framework/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/framework/fuzz/corpus/$$t || exit 1; \
	done
	for t in $(FORMS_FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/framework/fuzz/lsan.supp \
	  ./build/fuzz/tests/forms/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/forms/fuzz/corpus/$$t || exit 1; \
	done
	for t in $(SHELL_FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  ./build/fuzz/tests/shell/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/shell/fuzz/corpus/$$t || exit 1; \
	done
	for t in $(TOOLKIT_FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  ./build/fuzz/tests/toolkit/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/toolkit/fuzz/corpus/$$t || exit 1; \
	done
	for t in $(WEB_FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/framework/fuzz/lsan.supp \
	  ./build/fuzz/tests/web/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/web/fuzz/corpus/$$t || exit 1; \
	done
	for t in $(CHART_FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t && \
	  ./build/fuzz/tests/chart/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    build/fuzz/corpus/$$t tests/chart/fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf build
