-- The data tree, accounts and login keys. IF NOT EXISTS: databases made before schema versions
-- were recorded already hold these tables and start here at version 0.
CREATE TABLE IF NOT EXISTS nodes (
  path TEXT PRIMARY KEY,
  leaf TEXT,
  seq INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
  username TEXT PRIMARY KEY,
  email TEXT,
  name TEXT NOT NULL,
  password TEXT,            -- "scrypt$N$r$p$salt$hash", NULL for Google accounts
  created INTEGER NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts(email) WHERE email IS NOT NULL;
CREATE TABLE IF NOT EXISTS login_keys (
  key_hash TEXT PRIMARY KEY, -- SHA-256 of the key; the key itself is never stored
  username TEXT NOT NULL REFERENCES accounts(username),
  created INTEGER NOT NULL
);
