// Checks the PC server's API against its own OpenAPI document: the document is validated with
// swagger-parser, then every route is called with a real HTTP client (Node's fetch) and each
// answer's status and body are checked against what the document says of them.
//
// node check.mjs BASE_URL WRITE_TOKEN READ_TOKEN
// BASE_URL is the server's web port ("http://127.0.0.1:PORT"). The server holds at least two
// purchases (tt_buy) that the office has not taken. Exit status 0 when every check passed.
import SwaggerParser from "@apidevtools/swagger-parser";
import Ajv2020 from "ajv/dist/2020.js";
import addFormats from "ajv-formats";

const [base, writeToken, readToken] = process.argv.slice(2);
const failures = [];
const called = new Set();

function fail(message) {
  failures.push(message);
  console.log(`FAIL ${message}`);
}

const raw = await (await fetch(`${base}/api/v1/openapi.json`)).json();
try {
  await SwaggerParser.validate(structuredClone(raw));
} catch (error) {
  console.log(`FAIL the document is not valid OpenAPI: ${error.message}`);
  process.exit(1);
}
const api = await SwaggerParser.dereference(structuredClone(raw));
const prefix = api.servers[0].url;
const ajv = new Ajv2020({ strict: false, allErrors: true });
addFormats(ajv);

// The operation of the document a request path and method belong to.
function operationOf(method, path) {
  for (const [template, item] of Object.entries(api.paths)) {
    const pattern = new RegExp(
      "^" + template.replace(/\{[^}]+\}/g, "[^/]+").replace(/\./g, "\\.") + "$");
    if (pattern.test(path) && item[method])
      return { template, operation: item[method] };
  }
  return null;
}

// Calls the route and checks the answer against the document; the parsed body.
async function call(method, path, { token, body, type, expect }) {
  const headers = {};
  if (token)
    headers.authorization = `Bearer ${token}`;
  if (type)
    headers["content-type"] = type;
  const response = await fetch(`${base}${prefix}${path}`, { method, headers, body });
  const text = await response.text();
  const label = `${method} ${path} (${expect})`;
  const found = operationOf(method.toLowerCase(), path.split("?")[0]);
  if (!found) {
    fail(`${label}: not in the document`);
    return null;
  }
  called.add(`${method.toLowerCase()} ${found.template}`);
  if (response.status !== expect)
    fail(`${label}: answered ${response.status}: ${text.slice(0, 300)}`);
  const documented = found.operation.responses[String(response.status)];
  if (!documented) {
    fail(`${label}: status ${response.status} is not documented`);
    return null;
  }
  const contentType = (response.headers.get("content-type") || "").split(";")[0];
  const media = documented.content && documented.content[contentType];
  if (!media) {
    fail(`${label}: content type ${contentType} is not documented for ${response.status}`);
    return null;
  }
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    fail(`${label}: the body is not JSON: ${text.slice(0, 200)}`);
    return null;
  }
  const validate = ajv.compile(media.schema);
  if (!validate(value))
    fail(`${label}: the body does not match the document: ${ajv.errorsText(validate.errors)}`);
  return value;
}

const json = "application/json";
const csv = "text/csv";

await call("GET", "/openapi.json", { expect: 200 });
await call("GET", "/status", { expect: 401 });
await call("GET", "/status", { token: "mvpda_not-a-token", expect: 401 });
const status = await call("GET", "/status", { token: readToken, expect: 200 });
const purchasesUntaken = status?.kinds.find((kind) => kind.kind === "tt_buy")?.untaken;
if (!(purchasesUntaken >= 2))
  fail(`the status counts ${purchasesUntaken} untaken purchases; at least 2 were uploaded`);
await call("GET", "/terminals", { token: readToken, expect: 200 });

// The purchases, one row a page: every row once, in the order stored.
const cursors = [];
let after = "0";
for (let page = 0; page < 100; ++page) {
  const rows = await call("GET", `/uploads/tt_buy?limit=1&after=${after}`,
    { token: readToken, expect: 200 });
  if (!rows)
    break;
  for (const row of rows.rows)
    cursors.push(BigInt(row.cursor));
  after = rows.cursor;
  if (!rows.more)
    break;
}
if (cursors.length !== purchasesUntaken)
  fail(`paging gave ${cursors.length} rows of ${purchasesUntaken}`);
if (cursors.some((cursor, i) => i > 0 && cursor <= cursors[i - 1]))
  fail(`the cursors do not grow: ${cursors}`);
await call("GET", "/uploads/tt_nothing", { token: readToken, expect: 404 });
await call("GET", "/uploads/tt_buy?after=-1", { token: readToken, expect: 400 });
await call("GET", "/uploads/tt_buy?limit=0", { token: readToken, expect: 400 });
await call("GET", "/uploads/tt_buy?store=..%2Fx", { token: readToken, expect: 400 });

// Taking them: a read-only token may not; the cursor must be one handed out.
const taken = JSON.stringify({ cursor: after });
await call("POST", "/uploads/tt_buy/taken",
  { token: readToken, body: taken, type: json, expect: 403 });
await call("POST", "/uploads/tt_buy/taken",
  { token: writeToken, body: JSON.stringify({ cursor: "99999999" }), type: json, expect: 409 });
await call("POST", "/uploads/tt_buy/taken",
  { token: writeToken, body: "{\"cursor\": 1", type: json, expect: 400 });
const marked = await call("POST", "/uploads/tt_buy/taken",
  { token: writeToken, body: taken, type: json, expect: 200 });
if (marked && marked.marked !== purchasesUntaken)
  fail(`marked ${marked.marked} rows of ${purchasesUntaken}`);
const left = await call("GET", "/uploads/tt_buy", { token: readToken, expect: 200 });
if (left && left.rows.length !== 0)
  fail(`${left.rows.length} rows are listed after all were taken`);
const all = await call("GET", "/uploads/tt_buy?taken=include", { token: readToken, expect: 200 });
if (all && all.rows.some((row) => row.taken_at === null))
  fail("a taken row has no taken_at");

// Masters: a dry run, a refused file with its errors, a JSON body, an unknown master.
const vendors = "com_cd,com_nm\n900001,오피스 상사\n900002,두번째 상사\n";
const dry = await call("PUT", "/masters/mm_com?dry_run=true",
  { token: writeToken, body: vendors, type: csv, expect: 200 });
if (dry && (dry.added !== 2 || dry.stored))
  fail(`the dry run says ${JSON.stringify(dry)}`);
await call("PUT", "/masters/mm_com",
  { token: readToken, body: vendors, type: csv, expect: 403 });
const refused = await call("PUT", "/masters/mm_items",
  { token: writeToken, body: "item_cd,sale_pp\n8801,abc\n", type: csv, expect: 422 });
if (refused && !(refused.errors?.[0] || "").startsWith("body:2:"))
  fail(`the refusal names no line of the body: ${JSON.stringify(refused)}`);
const stored = await call("PUT", "/masters/mm_com?mode=merge",
  { token: writeToken, body: JSON.stringify([{ com_cd: "900003", com_nm: "JSON 상사" }]),
    type: json, expect: 200 });
if (stored && (!stored.stored || stored.added !== 1))
  fail(`the JSON import says ${JSON.stringify(stored)}`);
await call("PUT", "/masters/mm_nothing",
  { token: writeToken, body: vendors, type: csv, expect: 404 });
await call("PUT", "/masters/mm_com?mode=sideways",
  { token: writeToken, body: vendors, type: csv, expect: 400 });

for (const [template, item] of Object.entries(api.paths))
  for (const method of Object.keys(item))
    if (!called.has(`${method} ${template}`))
      fail(`${method.toUpperCase()} ${template} was never called`);

console.log(failures.length === 0 ? "all checks passed" : `${failures.length} check(s) failed`);
process.exit(failures.length === 0 ? 0 : 1);
