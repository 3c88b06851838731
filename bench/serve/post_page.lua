-- wrk script: POST the page named by the QUILLET_BENCH_PAGE environment
-- variable to /api/summarize; count answers other than 200 as errors.
local path = os.getenv("QUILLET_BENCH_PAGE")
local f = assert(io.open(path, "rb"))
local page = f:read("*a")
f:close()

wrk.method = "POST"
wrk.path = "/api/summarize"
wrk.body = page
wrk.headers["Content-Type"] = "text/html; charset=utf-8"

local bad = 0
function response(status, headers, body)
  if status ~= 200 then bad = bad + 1 end
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  io.write(string.format("requests/s: %.1f\n", summary.requests / seconds))
  io.write(string.format("latency p50: %.1f ms  p99: %.1f ms  max: %.1f ms\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
  local e = summary.errors
  io.write(string.format("errors: connect %d, read %d, write %d, timeout %d, status %d\n",
    e.connect, e.read, e.write, e.timeout, e.status))
end
