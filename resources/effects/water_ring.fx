# The water ring layer's surface: the lit, refracting water drawn from the height field (a
# G32R32F texture, one texel per cell (column, row), red the height, green the velocity),
# which the layer simulates on the processor and uploads once a frame.
# Drawing is two passes. Surface works out, per cell, what a vertex of the water strip would
# carry: it reads the heights around the cell for the normal, refracts through "Table" (the
# refraction factors a, b per cos(incidence) x 256) into a bowl of radius 35, and writes the
# picture position found there and the specular highlight of the device's light and material
# into an A32B32G32R32F target of the grid's size. Water then draws the plane as one quad; the
# target, filtered, gives every pixel what the strip's triangles would have interpolated, and
# the picture is looked up there with the highlight added. (Thousands of small triangles cost
# software GL several full-screen passes; one quad and a small target cost little more than one.)
# Parameters: Field, Table, Surface, Picture; Eye (3), Depth, InverseSize (2), Size (2).

sampler Field point clamp
sampler Table point clamp
sampler Surface linear clamp
sampler Picture linear mirror

technique Surface
  pass
    blend off
    cull none
    depth off
    fragment surface

technique Water
  pass
    cull none
    depth off
    vertex plane_vertex
    fragment water_pixel

glsl surface
uniform sampler2D Field;
uniform sampler2D Table;
uniform vec3 Eye;
uniform float Depth;
uniform vec2 InverseSize;
uniform vec2 Size;
uniform mat4 u_worldView;
uniform vec3 u_lightDir;
uniform vec4 u_lightSpecular;
uniform vec4 u_matSpecular;
uniform float u_matPower;
float Height(int r, int c, ivec2 size) {
  return texelFetch(Field, ivec2((c + size.x) % size.x, (r + size.y) % size.y), 0).r;
}
void main() {
  ivec2 size = textureSize(Field, 0);
  int c = int(gl_FragCoord.x), r = int(gl_FragCoord.y);
  float h = Height(r, c, size);
  float left = Height(r - 1, c - 1, size) + Height(r, c - 1, size) + Height(r + 1, c - 1, size);
  float right = Height(r - 1, c + 1, size) + Height(r, c + 1, size) + Height(r + 1, c + 1, size);
  float before = Height(r - 1, c - 1, size) + Height(r - 1, c, size) + Height(r - 1, c + 1, size);
  float after = Height(r + 1, c - 1, size) + Height(r + 1, c, size) + Height(r + 1, c + 1, size);
  vec3 n = normalize(vec3(left - right, 1.0, before - after));
  vec2 step = Size / vec2(size - 1);
  vec3 p = vec3(-Size.x * 0.5 + float(c) * step.x, h, -Size.y * 0.5 + float(r) * step.y);
  vec3 e = normalize(Eye - p);
  // A normal facing away from the eye would index before the table.
  int i = clamp(int(floor(dot(e, n) * 255.0 + 0.5)), 0, 255);
  vec2 ab = texelFetch(Table, ivec2(i, 0), 0).rg;
  vec3 t = (n * ab.x + e) * ab.y;
  // Where the refracted ray meets the bowl; outside it (corners of very wide planes) no depth.
  vec3 q = vec3(p.x, h - 20.0, p.z);
  float b = 2.0 * dot(t, q);
  float cc = dot(q, q) - 1225.0;
  float dist = Depth * (sqrt(max(b * b - 4.0 * cc, 0.0)) - b) * 0.5;
  float shrink = 1.0 - 0.05 * Depth;
  vec2 uv = vec2(shrink * (p.x + dist * t.x) * InverseSize.x + 0.5, shrink * (p.z + dist * t.z) * InverseSize.y + 0.5);
  // The highlight of the directional light, as the device's lighting computes it per vertex.
  vec4 cameraPos = u_worldView * vec4(p, 1.0);
  vec3 nv = normalize(mat3(u_worldView) * n);
  float spec = 0.0;
  if (dot(nv, u_lightDir) > 0.0) {
    vec3 hv = normalize(u_lightDir + normalize(-cameraPos.xyz));
    spec = u_matSpecular.r * u_lightSpecular.r * (u_matPower > 0.0 ? pow(max(dot(nv, hv), 0.0), u_matPower) : 1.0);
  }
  o_color = vec4(uv, clamp(spec, 0.0, 1.0), 1.0);
}
end

glsl plane_vertex
void main() {
  // Placed as the device places geometry: depth 0..1 to -1..1, the half-pixel centre offset,
  // framebuffer rows from the top.
  vec4 clip = u_proj * (u_worldView * vec4(a_position.xyz, 1.0));
  clip.z = clip.z * 2.0 - clip.w;
  clip.x += clip.w / u_target.x;
  clip.y = -clip.y + clip.w / u_target.y;
  gl_Position = clip;
  v_texcoord0 = vec4(a_tex0, 0.0, 1.0);
  v_texcoord1 = vec4(0.0);
  v_diffuse = vec4(0.0, 0.0, 0.0, 1.0);
  v_specular = vec3(0.0);
}
end

glsl water_pixel
uniform sampler2D Surface;
uniform sampler2D Picture;
void main() {
  vec3 s = texture(Surface, v_texcoord0.xy).rgb;
  vec4 t = texture(Picture, s.xy);
  o_color = vec4(min(t.rgb + s.z, vec3(1.0)), t.a);
}
end
