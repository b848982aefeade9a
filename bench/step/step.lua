-- The Step stage of bench/step in LuaJIT: n objects, each with three slots
-- and a step method doing slot0 += 1; slot1 = slot0 * 2 + slot2, called once
-- per object per stage on each object that takes part: as in the runner's
-- walk, one that is destroyed, deactivated or newer than the stage is passed
-- over. Usage: luajit step.lua n batches
-- Prints one line per batch: the CPU nanoseconds of one stage in that batch.

local n = tonumber(arg[1]) or 10000
local batches = tonumber(arg[2]) or 10

local Object = {}
Object.__index = Object

function Object.new(i)
  return setmetatable({slot0 = 0, slot1 = 1, slot2 = 2, x = i,
                       marked = false, deactivated = false, stamp = 0}, Object)
end

function Object:step()
  self.slot0 = self.slot0 + 1
  self.slot1 = self.slot0 * 2 + self.slot2
end

local objects = {}
for i = 1, n do objects[i] = Object.new(i) end

local stageStamp = 0

local function stage()
  stageStamp = stageStamp + 1
  for i = 1, n do
    local o = objects[i]
    if not o.marked and not o.deactivated and o.stamp <= stageStamp then o:step() end
  end
end

-- Enough stages per batch for the clock to measure them well.
local stages = math.max(1, math.floor(20000000 / n))
for _ = 1, stages do stage() end  -- warm-up: let the trace compiler settle

for _ = 1, batches do
  local start = os.clock()
  for _ = 1, stages do stage() end
  local spent = os.clock() - start
  io.write(string.format("%.3f\n", spent * 1e9 / stages))
end
