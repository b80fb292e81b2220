// Parses Oracle statements with the ANTLR project's PL/SQL grammar (antlr4ts-sql), which
// Varnolt did not write. Reads statements from standard input, each after a line
// "@@ <label>" naming it, and exits non-zero naming every statement the grammar refuses.
// Usage: node parse_oracle.js <folder holding node_modules/antlr4ts-sql> < statements
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { Worker, isMainThread, parentPort, workerData } = require('worker_threads');

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node parse_oracle.js <folder of the installed grammar> < statements');
  process.exit(2);
}
const grammar = require(require.resolve('antlr4ts-sql', { paths: [path.resolve(folder)] }));

// Statements Oracle takes that the grammar does not, and why; each must still be refused,
// so that the list never outlives its reason.
const knownUnparsed = [
  {
    pattern: /^ALTER SESSION SET NLS_[A-Z_]+ = '[^']*'$/,
    reason: "the grammar's ALTER SESSION SET takes a name or a number as the value, not a quoted text",
  },
];

// Statements the grammar must refuse, or it would refuse nothing we could get wrong.
const mustRefuse = ['SELECT 1 FROM DUAL LIMIT 1', 'SELECT x FROM t AS x', 'SELECT 1 FROM t WHERE a IS b'];

// The driver hands Oracle each ? outside a literal or a quoted name as a bind variable :n.
function asOracleReceivesIt(text) {
  let n = 0;
  return text.replace(/'(?:[^']|'')*'|"(?:[^"]|"")*"|\?/g, (token) => (token === '?' ? ':' + ++n : token));
}

// The grammar's complaints about a statement; none when it reads as exactly one statement.
function complaints(text) {
  const sql = new grammar.antlr4tsSQL(grammar.SQLDialect.PLSQL);
  const found = [];
  const listener = {
    syntaxError: (recognizer, symbol, line, column, message) =>
      found.push(`${line}:${column} ${message.length > 160 ? message.slice(0, 160) + '…' : message}`),
  };
  const parser = sql.getParser(sql.getTokens(asOracleReceivesIt(text) + ';', [listener]), [listener]);
  const script = parser.sql_script();
  const statements = (script.children || []).filter((child) => child instanceof grammar.PlSQLGrammar.Unit_statementContext);
  if (found.length === 0 && statements.length !== 1) found.push(`read as ${statements.length} statements, not one`);
  return found;
}

function readStatements(input) {
  const statements = [];
  for (const line of input.split('\n')) {
    if (line.startsWith('@@ ')) {
      statements.push({ label: line.slice(3), text: '' });
    } else if (statements.length > 0) {
      const last = statements[statements.length - 1];
      last.text += (last.text ? '\n' : '') + line;
    }
  }
  for (const statement of statements) statement.text = statement.text.trim();
  return statements;
}

// Each worker parses every n-th statement, so that the grammar's slow ones spread over the cores.
if (!isMainThread) {
  parentPort.postMessage(workerData.texts.map(complaints));
} else {
  main();
}

function parseOnAllCores(texts) {
  const cores = Math.max(1, Math.min(os.cpus().length, texts.length));
  return Promise.all(
    Array.from({ length: cores }, (unused, core) => {
      const share = texts.filter((text, i) => i % cores === core);
      return new Promise((resolve, reject) => {
        const worker = new Worker(__filename, { argv: [folder], workerData: { texts: share } });
        worker.once('message', resolve);
        worker.once('error', reject);
      });
    }),
  ).then((shares) => texts.map((text, i) => shares[i % cores][Math.floor(i / cores)]));
}

async function main() {
  let failed = 0;
  for (const text of mustRefuse) {
    if (complaints(text).length === 0) {
      console.error(`the grammar takes ${text}, which Oracle refuses: it checks nothing`);
      failed++;
    }
  }
  const statements = readStatements(fs.readFileSync(0, 'utf8'));
  if (statements.length === 0) {
    console.error('no statements were given');
    failed++;
  }
  const found = await parseOnAllCores(statements.map((statement) => statement.text));
  let known = 0;
  statements.forEach(({ label, text }, i) => {
    const wrong = found[i];
    const excuse = knownUnparsed.find((unparsed) => unparsed.pattern.test(text));
    if (excuse) {
      known++;
      if (wrong.length === 0) {
        console.error(`${label}: listed as one the grammar refuses (${excuse.reason}), yet it parses:\n  ${text}`);
        failed++;
      }
    } else if (wrong.length > 0) {
      console.error(`${label}: the grammar refuses\n  ${text}\n  ${wrong.join('\n  ')}`);
      failed++;
    }
  });
  console.log(`${statements.length - known} statements parsed, ${known} known to be refused by the grammar, ${failed} failed`);
  process.exit(failed > 0 ? 1 : 0);
}
