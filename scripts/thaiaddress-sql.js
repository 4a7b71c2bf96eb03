#!/usr/bin/env node
// Usage: node scripts/thaiaddress-sql.js GEODB.json > db/thaiaddress.sql
//
// Turns database/backup/geodb.json of the npm package thai-address-database (ISC licence;
// `npm pack thai-address-database`) into INSERTs for the table thaiaddress: one row per province
// (district and sub-district "00"), per district (sub-district "00") and per sub-district, with the
// Department of Provincial Administration codes split into chwpart, amppart and tmbpart.
// Prints the counts and any irregularity on stderr. No dependencies.
'use strict';

const fs = require('fs');
const path = require('path');

const file = process.argv[2];
if (!file) {
  process.stderr.write('usage: node scripts/thaiaddress-sql.js GEODB.json > db/thaiaddress.sql\n');
  process.exit(2);
}
const raw = JSON.parse(fs.readFileSync(file, 'utf8'));
let version = '';
try {
  const pkg = JSON.parse(fs.readFileSync(path.join(path.dirname(file), '..', '..', 'package.json'), 'utf8'));
  version = `${pkg.name} ${pkg.version}, licence ${pkg.license}`;
} catch (e) {
  version = 'thai-address-database (package.json not found beside the file)';
}

// The file is compacted: names may be an index into `lookup`, and letters A-Z, a-z inside a name
// stand for the entries of `words`.
const lookup = raw.lookup ? raw.lookup.split('|') : [];
const words = raw.words ? raw.words.split('|') : [];
function name(v) {
  const text = typeof v === 'number' ? lookup[v] : v;
  if (!raw.words) return text;
  return text.replace(/[A-Za-z]/g, (m) => {
    const ch = m.charCodeAt(0);
    return words[ch < 97 ? ch - 65 : 26 + ch - 97];
  });
}

// TIS-620 holds ASCII and the Thai block U+0E01-U+0E3A, U+0E3F-U+0E5B.
function tis620Safe(s) {
  for (const c of s) {
    const u = c.codePointAt(0);
    if (u < 0x80) continue;
    if ((u >= 0x0e01 && u <= 0x0e3a) || (u >= 0x0e3f && u <= 0x0e5b)) continue;
    return false;
  }
  return true;
}

const rows = [];
const seen = new Map();
const notes = [];
let provinces = 0;
let districts = 0;
let subdistricts = 0;
let duplicates = 0;
let foreignPrefix = 0;

function add(chw, amp, tmb, text) {
  const key = `${chw}-${amp}-${tmb}`;
  if (seen.has(key)) {
    if (seen.get(key) !== text) notes.push(`code ${key} carries two names: ${seen.get(key)} / ${text}`);
    duplicates++;
    return false;
  }
  const clean = text.trim().replace(/\s+/g, ' ');
  if (!tis620Safe(clean)) throw new Error(`name not representable in TIS-620: ${clean} (${key})`);
  seen.set(key, clean);
  rows.push([chw, amp, tmb, clean]);
  return true;
}

const two = (n) => String(n).padStart(2, '0');

// The six-digit code of a sub-district starts with the code of its district. The source files a
// sub-district under the district of its post office, which is not always its own, so the code
// decides where it belongs. Units without a code cannot be stored: the source gives none for
// Bueng Kan (nor the Department's number of the province), for some newer Bangkok sub-districts
// and for the islands of Chumphon that it lists among the sub-districts.
const skipped = [];
const districtCodes = new Set();
for (const p of raw.data) for (const a of p[2]) if (a[1]) districtCodes.add(String(a[1]).padStart(4, '0'));
// A district without a code takes the prefix that all its sub-districts share, when no coded
// district has it.
function inferDistrict(a) {
  const prefixes = new Set(a[2].filter((t) => t[1]).map((t) => String(t[1]).padStart(6, '0').slice(0, 4)));
  if (prefixes.size !== 1) return '';
  const code = [...prefixes][0];
  return districtCodes.has(code) ? '' : code;
}
let inferred = 0;
const subs = [];
for (const p of raw.data) {
  const chw = two(p[1]);
  const coded = p[2].filter((a) => a[1] || inferDistrict(a));
  if (coded.length === 0) {
    skipped.push(`province ${name(p[0])} (${p[1]}): no district carries a code`);
    continue;
  }
  if (add(chw, '00', '00', name(p[0]))) provinces++;
  for (const a of p[2]) {
    let acode = a[1] ? String(a[1]).padStart(4, '0') : inferDistrict(a);
    if (!acode) {
      skipped.push(`district ${name(a[0])} of ${name(p[0])}: no code`);
      continue;
    }
    if (!a[1]) {
      inferred++;
      notes.push(`district ${name(a[0])} of ${name(p[0])} has no code; its sub-districts give ${acode}`);
    }
    if (acode.slice(0, 2) !== chw) throw new Error(`district ${acode} filed under province ${chw}`);
    if (add(chw, acode.slice(2, 4), '00', name(a[0]))) districts++;
    for (const t of a[2]) {
      if (!t[1]) {
        skipped.push(`sub-district ${name(t[0])} of ${name(a[0])}, ${name(p[0])}: no code`);
        continue;
      }
      subs.push([String(t[1]).padStart(6, '0'), name(t[0]), acode]);
    }
  }
}
const present = new Set(rows.map((r) => r[0] + r[1]));
for (const [code, text, listed] of subs) {
  if (code.slice(0, 4) !== listed) foreignPrefix++;
  if (!present.has(code.slice(0, 4))) notes.push(`sub-district ${text} (${code}): its district is not in the source`);
  if (add(code.slice(0, 2), code.slice(2, 4), code.slice(4, 6), text)) subdistricts++;
}

rows.sort((x, y) => (x[0] + x[1] + x[2] < y[0] + y[1] + y[2] ? -1 : 1));
const quote = (s) => `'${s.replace(/\\/g, '\\\\').replace(/'/g, "''")}'`;

const out = [];
out.push('-- Thai administrative units: provinces, districts and sub-districts with the codes of the');
out.push('-- Department of Provincial Administration (chwpart, amppart, tmbpart; "00" below a level).');
out.push(`-- Generated by scripts/thaiaddress-sql.js from database/backup/geodb.json of the npm package`);
out.push(`-- ${version} (https://github.com/Sellsuki/thai-address-database). Do not edit by hand.`);
out.push(`-- ${provinces} provinces, ${districts} districts, ${subdistricts} sub-districts; ${skipped.length} units of the`);
out.push('-- source carry no code and are left out (see the script).');
out.push('SET NAMES utf8mb4;');
const chunk = 500;
for (let i = 0; i < rows.length; i += chunk) {
  out.push('INSERT INTO thaiaddress (chwpart, amppart, tmbpart, name) VALUES');
  const part = rows.slice(i, i + chunk).map((r) => `(${r.slice(0, 3).map((c) => `'${c}'`).join(',')},${quote(r[3])})`);
  out.push(part.join(',\n') + ';');
}
process.stdout.write(out.join('\n') + '\n');

process.stderr.write(`${provinces} provinces, ${districts} districts, ${subdistricts} sub-districts ` +
  `(${duplicates} repeated entries dropped; ${foreignPrefix} sub-districts listed under another district than their code names; ${inferred} district codes taken from their sub-districts)\n`);
for (const n of notes) process.stderr.write(`note: ${n}\n`);
for (const n of skipped) process.stderr.write(`left out: ${n}\n`);
