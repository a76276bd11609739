#!/usr/bin/env bash
# The store's contract tests on a real PostgreSQL: a private cluster on loopback, started
# for this run and stopped after it. Usage: store_contract_pg.sh KELTO1_TESTS
set -euo pipefail
tests=${1:?usage: store_contract_pg.sh KELTO1_TESTS}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/kelto1-pg.XXXXXX)
trap '"$here/pg_cluster.sh" stop "$dir"; rm -rf "$dir"' EXIT
url=$("$here/pg_cluster.sh" start "$dir" | tail -1)
KELTO1_TEST_POSTGRES="$url" "$tests" --gtest_filter='Stores/StoreContract.*/postgresql' --gtest_brief=1
