'use strict';
// Runs a command beside a throwaway PostgreSQL cluster and Redis (started here on free ports,
// stopped afterwards whatever the command did), so a suite outside node can run nodes on a
// shared store:
//   node test/with-services.js COMMAND [ARGS...]
// The command gets DRESSUP_TEST_PG (the cluster's admin URL: create a database of your own
// under it) and DRESSUP_TEST_REDIS; its exit status is this script's.

const { spawn } = require('node:child_process');
const { startPostgres, startRedis } = require('./services');

async function main() {
  const [command, ...args] = process.argv.slice(2);
  if (!command) {
    process.stderr.write('usage: node test/with-services.js COMMAND [ARGS...]\n');
    return 2;
  }
  const pg = await startPostgres();
  let redis;
  try {
    redis = await startRedis();
    const child = spawn(command, args, {
      stdio: 'inherit',
      env: { ...process.env, DRESSUP_TEST_PG: pg.adminUrl, DRESSUP_TEST_REDIS: redis.url },
    });
    // A stop asked of this script reaches the command, and the services still go afterwards.
    const forward = (signal) => child.kill(signal);
    process.on('SIGINT', forward);
    process.on('SIGTERM', forward);
    return await new Promise((resolve) => {
      child.on('error', (e) => {
        process.stderr.write(`${command}: ${e.message}\n`);
        resolve(127);
      });
      child.on('exit', (code, signal) => resolve(code ?? (signal ? 128 : 1)));
    });
  } finally {
    if (redis) await redis.stop();
    pg.stop();
  }
}

main().then((code) => process.exit(code), (e) => {
  process.stderr.write(`${e.stack || e}\n`);
  process.exit(1);
});
