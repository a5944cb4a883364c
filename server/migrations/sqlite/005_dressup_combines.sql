-- Published outfits ("combines"), their likes and their thumbnails. `seq` orders outfits by
-- publication (the gallery pages by it, newest first); likes go with their outfit.
CREATE TABLE combines (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  username TEXT NOT NULL,
  data TEXT NOT NULL,
  created INTEGER NOT NULL,
  thumb TEXT
);
CREATE INDEX combines_by_user ON combines (username, seq);
CREATE TABLE combine_likes (
  combine_seq INTEGER NOT NULL REFERENCES combines (seq) ON DELETE CASCADE,
  username TEXT NOT NULL,
  time INTEGER NOT NULL,
  PRIMARY KEY (combine_seq, username)
);
CREATE TABLE thumbnails (
  hash TEXT PRIMARY KEY,
  png BLOB NOT NULL,
  created INTEGER NOT NULL
);
