#!/usr/bin/env bash
# Usage: bash bench/tenyears/prepare.sh SERVER_DIR DATABASE   (run by bench/with-server.sh)
# Fills DATABASE with ten years of one office and makes DATABASE_1, the same office's last year alone,
# both with bench/tenyears/generate.py.
set -euo pipefail
DIR=$1
DB=$2
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"
command -v python3 >/dev/null || sudo apt-get install -y python3

bash scripts/db-create.sh "$DIR" "${DB}_1"
for target in "$DB:10" "${DB}_1:1"; do
  db=${target%%:*}
  years=${target##*:}
  python3 bench/tenyears/generate.py "$years" "$DIR/rows$years"
  {
    echo "SET foreign_key_checks = 0, unique_checks = 0;"
    for file in "$DIR/rows$years"/*.tsv; do
      printf "LOAD DATA LOCAL INFILE '%s' INTO TABLE %s CHARACTER SET tis620;\n" "$file" "$(basename "$file" .tsv)"
    done
    # The payer's signature that publication copies.
    echo "INSERT INTO h_slip_sign (full_name, position_name, use_status) VALUES ('นายผู้ลงนาม ตัวอย่าง', 'ผู้อำนวยการกองคลัง', 'Y');"
    echo "ANALYZE TABLE slip_data, apr_horizontal, opitems, opitems_order, doc_regist, mn_activity_detail, regist_project;"
  } | mariadb --defaults-extra-file="$DIR/client.cnf" --local-infile=1 --default-character-set=utf8mb4 "$db" >/dev/null
  rm -rf "$DIR/rows$years"
done
