// Collects everything a page must never do: reach another origin, fail a
// request, log an error, throw, or trip the content-security policy.

/**
 * @param {import("playwright-core").Page} page
 * @param {string} origin  the test server's origin
 */
export async function watchPage(page, origin) {
  /** @type {string[]} */
  const problems = [];
  /** @type {string[]} */
  const requests = [];

  await page.addInitScript(() => {
    const w = /** @type {any} */ (window);
    w.__cspViolations = [];
    document.addEventListener("securitypolicyviolation", (e) => {
      w.__cspViolations.push(`${e.effectiveDirective} blocked ${e.blockedURI}`);
    });
  });

  page.on("request", (request) => {
    const url = request.url();
    requests.push(url);
    if (!url.startsWith(origin + "/") && !/^(data|blob):/.test(url)) {
      problems.push(`request outside ${origin}: ${url}`);
    }
  });
  page.on("requestfailed", (request) => {
    problems.push(
      `request failed: ${request.url()} (${request.failure()?.errorText})`,
    );
  });
  page.on("response", (response) => {
    if (response.status() >= 400) {
      problems.push(`HTTP ${response.status()} for ${response.url()}`);
    }
  });
  page.on("console", (message) => {
    if (message.type() === "error") {
      problems.push(`console error: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => {
    problems.push(`uncaught: ${error.message}`);
  });

  return {
    requests,
    /** All problems so far, including CSP violations reported in the page. */
    async problems() {
      /** @type {string[]} */
      const violations = await page.evaluate(
        () => /** @type {any} */ (window).__cspViolations ?? [],
      );
      return [...problems, ...violations.map((v) => `CSP violation: ${v}`)];
    },
  };
}
