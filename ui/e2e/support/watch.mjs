// Collects everything a page must never do: reach another origin, fail a
// request, log an error, throw, or trip the content-security policy.
import { LATEST_VERSION_PATH } from "./server.mjs";

/** @param {string} url */
const isLatestVersionRequest = (url) =>
  URL.canParse(url) && new URL(url).pathname === LATEST_VERSION_PATH;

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

  // The update check asks the release host, wherever the build points it:
  // the test server answers in its place, so nothing leaves the machine.
  await page.route(
    (url) => url.pathname === LATEST_VERSION_PATH,
    async (route) => {
      const { search } = new URL(route.request().url());
      try {
        const response = await route.fetch({
          url: origin + LATEST_VERSION_PATH + search,
        });
        await route.fulfill({ response });
      } catch (error) {
        // A test that ends while the check is in flight closes its page under the handler.
        const message = error instanceof Error ? error.message : String(error);
        if (page.isClosed() || /disposed|closed/.test(message)) return;
        problems.push(`update check stand-in failed: ${message}`);
      }
    },
  );

  page.on("request", (request) => {
    const url = request.url();
    requests.push(url);
    if (
      !url.startsWith(origin + "/") &&
      !/^(data|blob):/.test(url) &&
      !isLatestVersionRequest(url)
    ) {
      problems.push(`request outside ${origin}: ${url}`);
    }
  });
  page.on("requestfailed", (request) => {
    // A reload or navigation cancels whatever is still in flight (the favicon, the update
    // check); a request that really fails reports another error or an HTTP status.
    if (request.failure()?.errorText === "net::ERR_ABORTED") return;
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
