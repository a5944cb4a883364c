-- Password-reset keys (only their SHA-256), devices and their reports, profile pictures.
CREATE TABLE reset_keys (
  key_hash TEXT PRIMARY KEY,
  username TEXT NOT NULL REFERENCES accounts(username),
  expires INTEGER NOT NULL,  -- epoch ms
  created INTEGER NOT NULL
);
CREATE INDEX reset_keys_user ON reset_keys(username);
CREATE TABLE devices (
  id TEXT PRIMARY KEY,
  platform TEXT NOT NULL,
  game TEXT NOT NULL,
  app TEXT NOT NULL,
  created INTEGER NOT NULL,
  seen INTEGER NOT NULL
);
CREATE TABLE device_reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device TEXT,              -- as sent; unauthenticated, so not a reference
  kind TEXT NOT NULL,       -- "bug", "error", "event" or "screen"
  game TEXT,
  app TEXT,
  text TEXT NOT NULL,       -- the bug, error, event or screen name
  extra TEXT,
  address TEXT NOT NULL,
  created INTEGER NOT NULL
);
CREATE INDEX device_reports_created ON device_reports(created);
CREATE TABLE pictures (
  username TEXT PRIMARY KEY REFERENCES accounts(username),
  type TEXT NOT NULL,       -- "image/png" or "image/jpeg"
  data BLOB NOT NULL,
  updated INTEGER NOT NULL
);
