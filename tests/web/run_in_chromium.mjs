// Serves a folder on 127.0.0.1 and runs checks in a page of headless Chromium (Debian's
// chromium, driven by puppeteer-core): each check is a function of the page scripts, called
// with its arguments; the results are printed as one JSON array on stdout.
//   node run_in_chromium.mjs FOLDER CHECKS.json
// CHECKS.json: [{"scripts": ["phaser"], "call": "checkPhaser", "args": {...}}, ...]; paths in
// args are URLs under /files/ (FOLDER). Library names: phaser, pixi.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
const [folder, checksFile] = process.argv.slice(2);
const checks = JSON.parse(await readFile(checksFile, "utf8"));
const libraries = {
  phaser: join(here, "node_modules/phaser/dist/phaser.min.js"),
  pixi: join(here, "node_modules/pixi.js/dist/pixi.min.js"),
  checks: join(here, "page_checks.js"),
};
const types = { ".js": "text/javascript", ".png": "image/png", ".json": "application/json", ".html": "text/html",
  ".gif": "image/gif", ".webp": "image/webp", ".apng": "image/apng" };

const server = createServer(async (request, response) => {
  const url = new URL(request.url, "http://127.0.0.1");
  let path = null;
  if (url.pathname.startsWith("/lib/")) path = libraries[url.pathname.slice(5).replace(/\.js$/, "")];
  else if (url.pathname.startsWith("/files/")) {
    const inside = normalize(decodeURIComponent(url.pathname.slice(7)));
    if (!inside.startsWith("..")) path = join(folder, inside);
  }
  if (url.pathname === "/favicon.ico") {
    response.writeHead(204);
    response.end();
    return;
  }
  if (url.pathname === "/") {
    response.writeHead(200, { "content-type": "text/html" });
    response.end("<!doctype html><html><body></body></html>");
    return;
  }
  try {
    const body = await readFile(path);
    response.writeHead(200, { "content-type": types[extname(path)] || "application/octet-stream", "cache-control": "no-store" });
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run", "--mute-audio",
    "--enable-unsafe-swiftshader"],
});
const results = [];
let status = 0;
try {
  for (const check of checks) {
    const page = await browser.newPage();
    const logs = [];
    page.on("console", (m) => logs.push(`${m.type()}: ${m.text()}`));
    page.on("pageerror", (e) => logs.push(`error: ${e.message}`));
    await page.goto(origin + "/");
    for (const name of [...(check.scripts || []), "checks"]) await page.addScriptTag({ url: `${origin}/lib/${name}.js` });
    try {
      const result = await page.evaluate((call, args) => window[call](args), check.call, check.args);
      results.push({ call: check.call, result, logs });
    } catch (error) {
      results.push({ call: check.call, error: String(error), logs });
      status = 1;
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
process.stdout.write(JSON.stringify(results, null, 1) + "\n");
process.exit(status);
