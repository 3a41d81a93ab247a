import { afterEach, describe, expect, it, vi } from "vitest";
import { fetchLatestVersion } from "./fetch-latest-version";

const URL = "https://releases.example/latest.txt";

function serve(body: string, status = 200) {
  const fetch = vi.fn(async () => new Response(body, { status }));
  vi.stubGlobal("fetch", fetch);
  return fetch;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("fetchLatestVersion", () => {
  it("asks past every cache with the time in milliseconds", async () => {
    const fetch = serve("0.0.28");
    await fetchLatestVersion(URL, () => 1700000000123);
    expect(fetch).toHaveBeenCalledExactlyOnceWith(`${URL}?1700000000123`);
  });

  it.each([
    ["0.0.28\n", "0.0.28"],
    ["  0.0.27\r\n", "0.0.27"],
    ["0.0.9", "0.0.9"],
    ["1.0.0-beta", "1.0.0-beta"],
    ["0.0.27.1", "0.0.27.1"],
    ["0.1", null],
    ["", null],
    ["\n", null],
    ["<html>not found</html>", null],
    ["v1.2.3", null],
    ["1.2.x", null],
  ])("body %j gives %j", async (body, expected) => {
    serve(body);
    await expect(fetchLatestVersion(URL)).resolves.toBe(expected);
  });

  it("gives nothing, silently, for a status other than success", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    serve("0.0.28", 404);
    await expect(fetchLatestVersion(URL)).resolves.toBeNull();
    expect(log).not.toHaveBeenCalled();
  });

  it("logs a failed request and gives nothing", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const failure = new TypeError("Failed to fetch");
    vi.stubGlobal("fetch", vi.fn().mockRejectedValue(failure));
    await expect(fetchLatestVersion(URL)).resolves.toBeNull();
    expect(log).toHaveBeenCalledExactlyOnceWith(
      "Error fetching latest version:",
      failure,
    );
  });
});
