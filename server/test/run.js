'use strict';
// `npm test`: the whole suite on SQLite, then again on PostgreSQL (a throwaway cluster and a
// Redis, started here on free ports and stopped at the end), so nothing needs to run beforehand.
//   node test/run.js [--sqlite-only | --postgres-only] [files...]

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { startPostgres, startRedis } = require('./services');

async function main() {
  const argv = process.argv.slice(2);
  const only = argv.find((a) => a.startsWith('--'));
  let files = argv.filter((a) => !a.startsWith('--'));
  if (files.length === 0) {
    files = fs.readdirSync(__dirname).filter((f) => f.endsWith('.test.js')).sort().map((f) => path.join('test', f));
  }
  const run = (label, env) => {
    process.stdout.write(`# store: ${label}\n`);
    const r = spawnSync(process.execPath, ['--test', ...files], {
      cwd: path.join(__dirname, '..'), stdio: 'inherit', env: { ...process.env, ...env },
    });
    return r.status === 0;
  };
  let ok = true;
  if (only !== '--postgres-only') ok = run('sqlite', { DRESSUP_TEST_PG: '', DRESSUP_TEST_REDIS: '' }) && ok;
  if (only !== '--sqlite-only') {
    const pg = await startPostgres();
    let redis;
    try {
      redis = await startRedis();
      ok = run('postgres', { DRESSUP_TEST_PG: pg.adminUrl, DRESSUP_TEST_REDIS: redis.url }) && ok;
    } finally {
      if (redis) await redis.stop();
      pg.stop();
    }
  }
  process.exit(ok ? 0 : 1);
}

main().catch((e) => {
  process.stderr.write(`${e.stack || e}\n`);
  process.exit(1);
});
