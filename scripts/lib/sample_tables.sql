-- Small sample tables for trying Varnolt on the stand-in database.
-- Upper-case quoted names, as Oracle stores unquoted names; one table with a
-- lower-case name holding blanks, as a quoted Oracle name can be.

CREATE TABLE "DEPT" (
  "DEPTNO" numeric(2) PRIMARY KEY,
  "DNAME"  varchar(14),
  "LOC"    varchar(13)
);
INSERT INTO "DEPT" VALUES
  (10, 'ACCOUNTING', 'NEW YORK'),
  (20, 'RESEARCH',   'DALLAS'),
  (30, 'SALES',      'CHICAGO'),
  (40, 'OPERATIONS', 'BOSTON');

CREATE TABLE "EMP" (
  "EMPNO"    numeric(4) PRIMARY KEY,
  "ENAME"    varchar(10),
  "JOB"      varchar(9),
  "MGR"      numeric(4),
  "HIREDATE" date,
  "SAL"      numeric(7,2),
  "COMM"     numeric(7,2),
  "DEPTNO"   numeric(2)
);
INSERT INTO "EMP" VALUES
  (7369, 'SMITH',  'CLERK',     7902, '1980-12-17',  800, NULL, 20),
  (7499, 'ALLEN',  'SALESMAN',  7698, '1981-02-20', 1600,  300, 30),
  (7521, 'WARD',   'SALESMAN',  7698, '1981-02-22', 1250,  500, 30),
  (7566, 'JONES',  'MANAGER',   7839, '1981-04-02', 2975, NULL, 20),
  (7654, 'MARTIN', 'SALESMAN',  7698, '1981-09-28', 1250, 1400, 30),
  (7698, 'BLAKE',  'MANAGER',   7839, '1981-05-01', 2850, NULL, 30),
  (7782, 'CLARK',  'MANAGER',   7839, '1981-06-09', 2450, NULL, 10),
  (7788, 'SCOTT',  'ANALYST',   7566, '1987-04-19', 3000, NULL, 20),
  (7839, 'KING',   'PRESIDENT', NULL, '1981-11-17', 5000, NULL, 10),
  (7844, 'TURNER', 'SALESMAN',  7698, '1981-09-08', 1500,    0, 30),
  (7876, 'ADAMS',  'CLERK',     7788, '1987-05-23', 1100, NULL, 20),
  (7900, 'JAMES',  'CLERK',     7698, '1981-12-03',  950, NULL, 30),
  (7902, 'FORD',   'ANALYST',   7566, '1981-12-03', 3000, NULL, 20),
  (7934, 'MILLER', 'CLERK',     7782, '1982-01-23', 1300, NULL, 10);

-- Department 50 has no row in DEPT and department 40 has no bonus, so a full
-- outer join on the department number leaves rows unmatched on both sides.
CREATE TABLE "bonus plan" (
  "dept no"     numeric(2),
  "plan name"   varchar(20),
  "bonus share" numeric(4,2)
);
INSERT INTO "bonus plan" VALUES
  (10, 'Year end',     0.10),
  (20, 'Research',     0.05),
  (30, 'Sales target', 0.15),
  (50, 'Field office', NULL);

-- A list kept by hand: its names differ from EMP's in case and blanks, its numbers
-- carry leading zeros, and one person is in no other table.
CREATE TABLE "STAFF LIST" (
  "EMP_NO" varchar(8),
  "NAME"   varchar(12),
  "PHONE"  varchar(12)
);
INSERT INTO "STAFF LIST" VALUES
  ('007369', 'Smith',   '555-0101'),
  ('7499',   ' allen',  '555-0102'),
  ('0007521', 'WARD ',  '555-0103'),
  ('9999',   'Nobody',  '555-0199');
