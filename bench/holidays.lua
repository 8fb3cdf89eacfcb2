-- wrk script: GETs of the current page of signed-in sessions (the holiday
-- decision list or the leave calendar), one session per thread.
--
--   wrk -tN -cN -dD -s bench/holidays.lua http://127.0.0.1:PORT/ -- FILE MARKER
--
-- FILE holds one line per thread, "zwsid=…": a session whose current page is
-- the one to measure. Every answer must be status 200 and hold MARKER (an id
-- attribute such as id="grdNew"); anything else is a failure.
-- done() prints
--   RESULT <requests/s> <p50 ms> <p99 ms> <failures> <requests> <avg body bytes>

package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
local pageform = require("pageform")

local threads = {}

function setup(thread)
   thread:set("id", #threads)
   table.insert(threads, thread)
end

local cookie, marker = nil, nil
failures = 0
bodyBytes = 0
responses = 0

function init(args)
   cookie = pageform.readSessionLine(args[1], id + 1, "^(zwsid=%x+)")
   marker = args[2]
   if not cookie then
      failures = failures + 1
      wrk.thread:stop()
   end
end

function request()
   return wrk.format("GET", "/", {Cookie = cookie})
end

function response(status, headers, body)
   responses = responses + 1
   bodyBytes = bodyBytes + #body
   if status ~= 200 or not body:find(marker, 1, true) then
      failures = failures + 1
   end
end

function done(summary, latency, requests)
   local failed, bytes, count = 0, 0, 0
   for _, t in ipairs(threads) do
      failed = failed + t:get("failures")
      bytes = bytes + t:get("bodyBytes")
      count = count + t:get("responses")
   end
   local seconds = summary.duration / 1e6
   failed = failed + summary.errors.status + summary.errors.timeout + summary.errors.read + summary.errors.write
   io.write(string.format("RESULT %.1f %.3f %.3f %d %d %d\n", summary.requests / seconds,
      latency:percentile(50) / 1000, latency:percentile(99) / 1000, failed, summary.requests,
      count > 0 and math.floor(bytes / count) or 0))
end
