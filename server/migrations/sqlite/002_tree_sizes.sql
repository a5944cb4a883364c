-- Node count of each user's tree (/users/{name}/...), kept by every write, for the size cap.
CREATE TABLE tree_sizes (
  username TEXT PRIMARY KEY,
  nodes INTEGER NOT NULL
);
INSERT INTO tree_sizes (username, nodes)
SELECT CASE WHEN instr(substr(path, 7), '/') = 0 THEN substr(path, 7)
            ELSE substr(path, 7, instr(substr(path, 7), '/') - 1) END AS owner,
       COUNT(*)
FROM nodes WHERE path >= 'users/' AND path < 'users0'
GROUP BY owner;
