uses Classes, SysUtils;
begin print(2) end.