-- Node count of each user's tree (/users/{name}/...), kept by every write, for the size cap.
CREATE TABLE tree_sizes (
  username TEXT PRIMARY KEY,
  nodes BIGINT NOT NULL
);
INSERT INTO tree_sizes (username, nodes)
SELECT split_part(path, '/', 2), COUNT(*)
FROM nodes WHERE path >= 'users/' AND path < 'users0'
GROUP BY split_part(path, '/', 2);
