# The two set-up commands of README.md, and the developer extras.
# `make run`  installs what is missing, builds, starts the local backend and the game.
# `make test` installs what is missing, builds both presets and runs every test.
.PHONY: run test build bench bench-net bench-scale fuzz clean

run:
	@scripts/run

test:
	@scripts/test

build:
	@scripts/bootstrap
	@cmake --preset default >/dev/null && cmake --build --preset default

bench: build
	@scripts/bench

bench-net:
	@scripts/bootstrap
	@bench/net/run.sh
	@bench/net/profile_get.sh
	@bench/net/publish_visible.sh
	@cd server && node bench/profile-get.js
	@cd server && node bench/fanout.js 2>/dev/null

# The backend over 1, 2 and 4 nodes (PostgreSQL + Redis) and one SQLite node.
bench-scale:
	@scripts/bootstrap
	@scripts/server-deps
	@bench/net/scale.sh

fuzz:
	@scripts/fuzz

clean:
	rm -rf build
