// Drives the sheets emulator with the service's official Node.js client and checks every answer
// against what the service gives. Exits non-zero, naming each difference, when any check fails.
//
//   node conformance.mjs --base-url http://127.0.0.1:PORT --key key.json --spreadsheet ID
//
// The spreadsheet must hold, as the conformance test writes it:
//   sheetId 0 "garis kemiskinan" (1000 x 26): [["key","nilai"],["key1",10],["key2","teks"]]
//   sheetId 1 "Sheet1" (1000 x 26), empty.

import { deepStrictEqual, strictEqual } from 'node:assert';
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { sheets as sheetsApi } from '@googleapis/sheets';
import { JWT } from 'google-auth-library';

const SERVICE_TOKEN_URL = 'https://oauth2.googleapis.com/token';
const SCOPES = ['https://www.googleapis.com/auth/spreadsheets', 'https://www.googleapis.com/auth/drive'];
const GARIS = "'garis kemiskinan'";

const { values: args } = parseArgs({
  options: {
    'base-url': { type: 'string' },
    key: { type: 'string' },
    spreadsheet: { type: 'string' },
  },
});
if (!args['base-url'] || !args.key || !args.spreadsheet) {
  console.error('usage: node conformance.mjs --base-url URL --key KEY.json --spreadsheet ID');
  process.exit(2);
}
const baseUrl = args['base-url'].replace(/\/$/, '');
const spreadsheetId = args.spreadsheet;
const keyDocument = JSON.parse(readFileSync(args.key, 'utf8'));

// The client knows only the service's token URL; send its token requests to the emulator.
function redirectTokenRequests(client) {
  client.transporter.interceptors.request.add({
    resolved: async options => {
      if (String(options.url) === SERVICE_TOKEN_URL) options.url = `${baseUrl}/token`;
      return options;
    },
  });
  return client;
}

// `selfSigned`: sign a JWT per request and send it as the bearer, as the client can instead of
// exchanging an assertion for an access token.
function makeClient({ selfSigned = false } = {}) {
  const client = new JWT({
    email: keyDocument.client_email,
    key: keyDocument.private_key,
    keyId: keyDocument.private_key_id,
    scopes: SCOPES,
  });
  client.useJWTAccessWithScope = selfSigned;
  return redirectTokenRequests(client);
}

const auth = makeClient();
const sheets = sheetsApi({ version: 'v4', auth, rootUrl: `${baseUrl}/` });

const failures = [];
async function check(name, body) {
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`not ok - ${name}\n${String(error.stack || error).replace(/^/gm, '    ')}`);
  }
}

async function control(method, path, body) {
  const response = await fetch(`${baseUrl}/_emulator/${path}`, {
    method,
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  strictEqual(response.status, 200, `${method} /_emulator/${path}`);
  return response.json();
}

function updateResponse(updatedRange, updatedRows, updatedColumns, updatedCells) {
  return { spreadsheetId, updatedRange, updatedRows, updatedColumns, updatedCells };
}

await check('token exchange', async () => {
  const tokens = await auth.authorize();
  strictEqual(typeof tokens.access_token, 'string');
  strictEqual(tokens.token_type, 'Bearer');
  const lifetime = tokens.expiry_date - Date.now();
  if (lifetime < 3500 * 1000 || lifetime > 3600 * 1000) throw new Error(`token lifetime ${lifetime} ms`);
});

await check('metadata with a fields mask', async () => {
  const { data } = await sheets.spreadsheets.get({
    spreadsheetId,
    fields: 'sheets.properties(title,sheetId,gridProperties(rowCount,columnCount))',
  });
  deepStrictEqual(data, {
    sheets: [
      { properties: { sheetId: 0, title: 'garis kemiskinan', gridProperties: { rowCount: 1000, columnCount: 26 } } },
      { properties: { sheetId: 1, title: 'Sheet1', gridProperties: { rowCount: 1000, columnCount: 26 } } },
    ],
  });
});

await check('values.get, unformatted', async () => {
  const { data } = await sheets.spreadsheets.values.get({
    spreadsheetId,
    range: `${GARIS}!A1:ZZZ`,
    majorDimension: 'ROWS',
    valueRenderOption: 'UNFORMATTED_VALUE',
    dateTimeRenderOption: 'SERIAL_NUMBER',
  });
  deepStrictEqual(data, {
    range: `${GARIS}!A1:Z1000`,
    majorDimension: 'ROWS',
    values: [['key', 'nilai'], ['key1', 10], ['key2', 'teks']],
  });
});

await check('values.batchGet', async () => {
  const { data } = await sheets.spreadsheets.values.batchGet({
    spreadsheetId,
    ranges: [`${GARIS}!A:A`, 'Sheet1!1:1'],
    valueRenderOption: 'UNFORMATTED_VALUE',
  });
  deepStrictEqual(data, {
    spreadsheetId,
    valueRanges: [
      { range: `${GARIS}!A1:A1000`, majorDimension: 'ROWS', values: [['key'], ['key1'], ['key2']] },
      { range: 'Sheet1!A1:Z1', majorDimension: 'ROWS' },
    ],
  });
});

await check('values.update with a null cell', async () => {
  const { data } = await sheets.spreadsheets.values.update({
    spreadsheetId,
    range: `${GARIS}!B5:E5`,
    valueInputOption: 'USER_ENTERED',
    requestBody: { range: `${GARIS}!B5:E5`, majorDimension: 'ROWS', values: [['x', null, 3.5, true]] },
  });
  deepStrictEqual(data, updateResponse(`${GARIS}!B5:E5`, 1, 4, 3));
});

await check('values.batchUpdate', async () => {
  const { data } = await sheets.spreadsheets.values.batchUpdate({
    spreadsheetId,
    requestBody: {
      valueInputOption: 'USER_ENTERED',
      data: [
        { range: `${GARIS}!B5`, values: [['a']] },
        { range: `${GARIS}!D5`, values: [['=1+1']] },
      ],
    },
  });
  deepStrictEqual(data, {
    spreadsheetId,
    totalUpdatedRows: 2,
    totalUpdatedColumns: 2,
    totalUpdatedCells: 2,
    totalUpdatedSheets: 1,
    responses: [updateResponse(`${GARIS}!B5`, 1, 1, 1), updateResponse(`${GARIS}!D5`, 1, 1, 1)],
  });
});

await check('values.batchUpdate giving the cells back after the whole request', async () => {
  const { data } = await sheets.spreadsheets.values.batchUpdate({
    spreadsheetId,
    requestBody: {
      valueInputOption: 'USER_ENTERED',
      includeValuesInResponse: true,
      responseValueRenderOption: 'FORMULA',
      data: [
        { range: 'Sheet1!A20', values: [['k20']] },
        { range: 'Sheet1!A20:D20', values: [[null, 'b', null, '=2+2']] },
      ],
    },
  });
  const second = data.responses[1];
  deepStrictEqual(second.updatedRange, 'Sheet1!A20:D20');
  deepStrictEqual(second.updatedCells, 2);
  deepStrictEqual(second.updatedData, { range: 'Sheet1!A20:D20', majorDimension: 'ROWS', values: [['k20', 'b', '', '=2+2']] });
});

await check('values.append, inserting rows', async () => {
  const { data } = await sheets.spreadsheets.values.append({
    spreadsheetId,
    range: `${GARIS}!A1`,
    valueInputOption: 'USER_ENTERED',
    insertDataOption: 'INSERT_ROWS',
    requestBody: { values: [['key9', 'v']] },
  });
  deepStrictEqual(data, {
    spreadsheetId,
    tableRange: `${GARIS}!A1:B3`,
    updates: updateResponse(`${GARIS}!A4:B4`, 1, 2, 2),
  });
  const after = await sheets.spreadsheets.values.get({
    spreadsheetId,
    range: GARIS,
    valueRenderOption: 'UNFORMATTED_VALUE',
  });
  deepStrictEqual(after.data, {
    range: `${GARIS}!A1:Z1001`,
    majorDimension: 'ROWS',
    values: [['key', 'nilai'], ['key1', 10], ['key2', 'teks'], ['key9', 'v'], [], ['', 'a', '', 2, true]],
  });
});

await check('values.append from the last key down column A, over empty cells', async () => {
  // Row 5 is empty and row 6 holds data without a key: the new row goes below the last key, and
  // nothing moves.
  const { data } = await sheets.spreadsheets.values.append({
    spreadsheetId,
    range: `${GARIS}!A4:A`,
    valueInputOption: 'USER_ENTERED',
    insertDataOption: 'OVERWRITE',
    requestBody: { values: [['key10', 'w']] },
  });
  deepStrictEqual(data, {
    spreadsheetId,
    tableRange: `${GARIS}!A1:B4`,
    updates: updateResponse(`${GARIS}!A5:B5`, 1, 2, 2),
  });
  const after = await sheets.spreadsheets.values.get({
    spreadsheetId,
    range: GARIS,
    valueRenderOption: 'UNFORMATTED_VALUE',
  });
  deepStrictEqual(after.data, {
    range: `${GARIS}!A1:Z1001`,
    majorDimension: 'ROWS',
    values: [['key', 'nilai'], ['key1', 10], ['key2', 'teks'], ['key9', 'v'], ['key10', 'w'], ['', 'a', '', 2, true]],
  });
});

await check('the grid limit is an error with the service message', async () => {
  let failure;
  try {
    await sheets.spreadsheets.values.get({ spreadsheetId, range: 'Sheet1!A1001' });
  } catch (error) {
    failure = error;
  }
  if (!failure) throw new Error('values.get past the grid succeeded');
  strictEqual(failure.status ?? failure.response?.status, 400);
  strictEqual(failure.message, "Range ('Sheet1'!A1001) exceeds grid limits. Max rows: 1000, max columns: 26");
});

await check('spreadsheets.batchUpdate appendDimension, then the write fits', async () => {
  const { data } = await sheets.spreadsheets.batchUpdate({
    spreadsheetId,
    requestBody: { requests: [{ appendDimension: { sheetId: 1, dimension: 'ROWS', length: 100 } }] },
  });
  deepStrictEqual(data, { spreadsheetId, replies: [{}] });
  const written = await sheets.spreadsheets.values.update({
    spreadsheetId,
    range: 'Sheet1!A1001',
    valueInputOption: 'RAW',
    requestBody: { values: [[1]] },
  });
  deepStrictEqual(written.data, updateResponse('Sheet1!A1001', 1, 1, 1));
});

await check('a 429 is retried by the client', async () => {
  await control('POST', 'faults', { method: 'GET', path: '/values/Sheet1!A1$', action: 'status', status: 429, times: 1 });
  await control('POST', 'stats/reset');
  const { data } = await sheets.spreadsheets.values.get({ spreadsheetId, range: 'Sheet1!A1' });
  deepStrictEqual(data, { range: 'Sheet1!A1', majorDimension: 'ROWS' });
  const stats = await control('GET', 'stats');
  strictEqual(stats.requests['GET /v4/spreadsheets/{spreadsheetId}/values/{range}'], 2);
  await control('DELETE', 'faults');
});

await check('self-signed JWT as the bearer, without a token exchange', async () => {
  const selfSigned = makeClient({ selfSigned: true });
  const direct = sheetsApi({ version: 'v4', auth: selfSigned, rootUrl: `${baseUrl}/` });
  await control('POST', 'stats/reset');
  const { data } = await direct.spreadsheets.values.get({
    spreadsheetId,
    range: 'Sheet1!A1001',
    valueRenderOption: 'UNFORMATTED_VALUE',
  });
  deepStrictEqual(data, { range: 'Sheet1!A1001', majorDimension: 'ROWS', values: [[1]] });
  deepStrictEqual((await control('GET', 'stats')).tokenExchanges, {});
});

if (failures.length > 0) {
  console.log(`${failures.length} check(s) failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('all checks passed');
