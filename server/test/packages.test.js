'use strict';
// The packages route: a package is served whole with its length (and by range), names outside
// the pattern are refused before they touch the disk, missing ones are 404.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const express = require('express');
const { mountPackages } = require('../src/packages');

function serve(dir) {
  const app = express();
  mountPackages(app, dir);
  return new Promise((resolve) => {
    const server = http.createServer(app).listen(0, '127.0.0.1', () => resolve(server));
  });
}

function get(port, target, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: target, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('packages: served whole and by range; bad names refused; missing ones 404', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'packages-'));
  const bytes = Buffer.from('DUPKG1\n' + 'x'.repeat(5000));
  fs.writeFileSync(path.join(dir, 'icons.pkg'), bytes);
  fs.writeFileSync(path.join(dir, 'secret.txt'), 'not a package');
  const server = await serve(dir);
  const { port } = server.address();
  try {
    const whole = await get(port, '/packages/icons.pkg');
    assert.strictEqual(whole.status, 200);
    assert.strictEqual(Number(whole.headers['content-length']), bytes.length);
    assert.ok(whole.body.equals(bytes));
    const part = await get(port, '/packages/icons.pkg', { Range: 'bytes=100-199' });
    assert.strictEqual(part.status, 206);
    assert.ok(part.body.equals(bytes.subarray(100, 200)));
    for (const bad of ['..%2Fsecret.txt', 'secret.txt', '.hidden.pkg', 'a%00b.pkg', '%2e%2e.pkg']) {
      const r = await get(port, '/packages/' + bad);
      assert.strictEqual(r.status, 400, bad);
    }
    assert.strictEqual((await get(port, '/packages/missing.pkg')).status, 404);
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
