-- The programs of HeldOutPrograms.h in Lua, the same source as the script
-- programs: while loops where the script has for loops, locals, nested
-- tables for two-dimensional arrays, a local function for the script.
-- Runs under lua5.4 and under luajit -joff alike.
--
-- Usage: lua5.4 held_out.lua NAME
-- Runs program NAME once and prints one line: the name, the CPU nanoseconds
-- of the run and its result.

local programs = {}

local function step_seed(seed)
  return (seed * 61 + 17) % 32749
end

function programs.histogram()
  local h = {}
  local seed = 3
  local i = 0
  while i < 64 do h[i] = 0; i = i + 1 end
  i = 0
  while i < 200000 do
    seed = step_seed(seed)
    local b = seed % 64
    h[b] = h[b] + 1 + i % 2
    i = i + 1
  end
  local best, at = 0, 0
  i = 0
  while i < 64 do
    if h[i] > best then
      best = h[i]
      at = i
    end
    i = i + 1
  end
  return best * 100 + at
end

function programs.life()
  local n = 40
  local g, nxt = {}, {}
  local seed = 5
  local i = 0
  while i < n do
    g[i], nxt[i] = {}, {}
    local j = 0
    while j < n do
      seed = step_seed(seed)
      if seed % 3 == 0 then g[i][j] = 1 else g[i][j] = 0 end
      j = j + 1
    end
    i = i + 1
  end
  local gen = 0
  while gen < 8 do
    i = 0
    while i < n do
      local j = 0
      while j < n do
        local c = 0
        local di = -1
        while di < 2 do
          local dj = -1
          while dj < 2 do
            c = c + g[(i + di + n) % n][(j + dj + n) % n]
            dj = dj + 1
          end
          di = di + 1
        end
        c = c - g[i][j]
        if c == 3 then
          nxt[i][j] = 1
        elseif c == 2 then
          nxt[i][j] = g[i][j]
        else
          nxt[i][j] = 0
        end
        j = j + 1
      end
      i = i + 1
    end
    i = 0
    while i < n do
      local j = 0
      while j < n do g[i][j] = nxt[i][j]; j = j + 1 end
      i = i + 1
    end
    gen = gen + 1
  end
  local alive = 0
  i = 0
  while i < n do
    local j = 0
    while j < n do alive = alive + g[i][j]; j = j + 1 end
    i = i + 1
  end
  return alive
end

local function steps(n)
  local s = 0
  while n ~= 1 do
    if n % 2 == 0 then n = n / 2 else n = n * 3 + 1 end
    s = s + 1
  end
  return s
end

function programs.collatz()
  local total = 0
  local i = 1
  while i < 3000 do
    total = total + steps(i)
    i = i + 1
  end
  return total
end

local name = arg[1]
local program = programs[name]
if program == nil then
  io.stderr:write("held_out.lua: no program " .. tostring(name) .. "\n")
  os.exit(1)
end
local start = os.clock()
local result = program()
local nanoseconds = math.floor((os.clock() - start) * 1e9)
print(string.format("%s %d %.17g", name, nanoseconds, result))
